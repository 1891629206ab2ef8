#pragma once
// Ctrl+C and termination during a long subcommand (merge, to-avi): the signal only raises a
// flag; the subcommand asks its library to stop, so that the partial output is removed
// rather than left behind by a killed process.
namespace korvex::cli {

class InterruptWatch {
public:
    InterruptWatch();   // catches SIGINT and SIGTERM until destroyed
    ~InterruptWatch();  // restores the previous handlers
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;
    static bool Raised();
};

}  // namespace korvex::cli
