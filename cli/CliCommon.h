#pragma once
// What the subcommands of korvex-cli share: the exit codes, the error texts of the library, an
// open recording on a port of its own, and reading numbers from the command line. Each
// subcommand beyond the first few lives in a file of its own and is declared at the end.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "StreamPlay.h"
#include "korvex/TemporaryFile.h"

namespace korvex::cli {

// The exit codes every subcommand keeps to (listed by --help and the manual page). A usage error
// has a code of its own so that a script never takes a typing slip for a damaged recording.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDamaged = 1;     // verify: the recording is damaged; snapshot:
                                           // the frame asked for is damaged
inline constexpr int kExitFile = 2;        // a file could not be read, written or used (an existing
                                           // output without --overwrite among them)
inline constexpr int kExitIncomplete = 3;  // merge, to-avi: written, but input was left out
inline constexpr int kExitUsage = 64;      // the command line is wrong (sysexits' EX_USAGE)

// Prints the message (when given) and the usage on stderr; returns kExitUsage.
int usage(const char *msg = nullptr);
// The usage alone, on `to` (--help prints it on stdout).
void printUsage(std::FILE *to);

// Every output goes through the product's one writer (korvex/TemporaryFile.h). The command line
// never replaces an existing file unless --overwrite says so, and never an input at all.
using korvex::WriteError;
using korvex::WriteRules;
// "korvex-cli: OUT: <why>" on stderr.
void reportWriteError(const std::string &out, WriteError e);
// Whether `out` may be written under `rules`; says why not on stderr.
bool outputAllowed(const std::string &out, const WriteRules &rules);
// The whole of `data` into `out` under `rules`; says why not on stderr.
bool writeOutput(const std::string &out, const void *data, std::size_t size, const WriteRules &rules);

// The library's error number as a sentence.
const char *errorText(std::uint32_t e);

// An open recording on its own port; waits for the full index when asked.
class Session {
public:
    ~Session();
    int open(const char *path, bool wholeIndex);
    int32_t port() const { return port_; }

private:
    struct IndexWait {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    static void onIndexReady(int32_t port, void *user);

    int32_t port_ = -1;
    IndexWait wait_;
};

// "YYYY-MM-DD HH:MM:SS.mmm" of the shown frame, "none" when the stream carries no time.
std::string timeText(int32_t port);

// "bytes 1000-3999 frames 25-27" for bytes [from, to) of an input and its frames numbered from 0
// ("frames none" when no whole frame was lost): how merge and to-avi list what they left out.
std::string leftOutText(std::uint64_t from, std::uint64_t to, std::uint32_t firstFrame, std::uint32_t frameCount);

// The arguments without `flag`, wherever it stands; `present` says whether it was there.
std::vector<char *> takeFlag(int argc, char **argv, const char *flag, bool &present);

// A whole number 0..4294967295.
bool parseNumber(const char *s, uint32_t &out);

// The key for encrypted recordings: --key when given (false when it is not 16 characters),
// else $KORVEX_STREAM_KEY, else the settings store's stream key, as the player uses: always 16
// characters. It is never printed.
bool setKeyOption(const char *key);
// --key-file FILE ("-": standard input), which keeps the key out of the process list: the file
// holds the 16 characters, a line end after them allowed. kExitOk, kExitFile when the file
// cannot be read, kExitUsage when it holds anything but a key; the message (never the file's
// contents) is on stderr, the usage is left to the caller.
int setKeyFileOption(const char *path);
std::string streamKey();
// streamKey() when the file at `path` is an encrypted recording, else nothing (the settings
// store is not even looked at).
std::string streamKeyFor(const char *path);

// ---- subcommands in files of their own ---------------------------------------------------------

int cmdInfo(int argc, char **argv);        // CmdInfo.cpp
int cmdKeyframes(int argc, char **argv);   // CmdInfo.cpp
int cmdSnapshot(int argc, char **argv);    // CmdSnapshot.cpp
int cmdVerify(int argc, char **argv);      // CmdVerify.cpp
int cmdWav2G722(int argc, char **argv);    // CmdWav2G722.cpp
// cut FILE --from T --to T -o OUT [--manifest] (CmdCut.cpp)
int cmdCut(int argc, char **argv);
// verify-clip CLIP (CmdVerifyClip.cpp)
int cmdVerifyClip(int argc, char **argv);
// merge OUT IN... (CmdMerge.cpp)
int cmdMerge(int argc, char **argv);
// to-avi IN OUT [--audio pcm|g711|none] (CmdToAvi.cpp)
int cmdToAvi(int argc, char **argv);

}  // namespace korvex::cli
