#pragma once
// korvex-bench measures: each registers a name and a function that returns its value. A
// measure compares against a reference run in the same process or script, so its value is a
// ratio that means the same on any machine.
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Measure {
    std::string name;
    std::string what;  // one line: what the ratio is and its target
    std::function<double()> run;
};

// What a measure returns when something it needs is missing from the machine (it says what on
// standard error): it is reported as skipped, not failed.
inline constexpr double kSkipped = -2;

std::vector<Measure> &registry();

struct Register {
    Register(std::string name, std::string what, std::function<double()> run) {
        registry().push_back({std::move(name), std::move(what), std::move(run)});
    }
};

// Shared helpers for measures.
double secondsOf(const std::function<void()> &fn);
int runCommand(const std::string &cmd);  // /bin/sh -c, returns the exit status
std::string dataDir();                   // where bench recordings are kept between runs
// Makes (once) a recording with korvex-rec; returns its path.
std::string recording(const std::string &name, const std::string &recArgs);
// `korvex-bench --file PATH`: every measure runs on that recording instead of its own.
std::string &fileOption();
// 1080p25 H.264, 50-frame GOPs, 90 s, no sound: the synthetic recording of the real-time
// measures (or --file).
std::string recording1080p();
// 1080p25 H.264 at 4 Mbit/s, 60 s, no sound, of a moving test scene with sensor-like noise in
// every frame: what a camera records, as costly to decode as such a recording is (or --file).
std::string recordingCamera1080p();
// The median of the values (which it sorts); 0 for none.
double median(std::vector<double> values);
// True when `program` is on the PATH; otherwise says on standard error that `measure` is
// skipped for want of it.
bool haveProgram(const std::string &program, const std::string &measure);

}  // namespace bench
