// korvex-rec: writes recordings of the Korvex recording format.
// Exit status: 0 written, 1 usage error, 2 input, output or encoder error.
#include "Options.h"
#include "Recorder.h"
#include "korvex/TemporaryFile.h"
#include "korvex/Version.h"

#include <csignal>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/log.h>
}

namespace {

void onSignal(int) { korvex::rec::gCancel = true; }

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("korvex-rec %s\n", korvex::kVersion);
    return 0;
  }
  const auto parsed = korvex::rec::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) {
    std::fputs(korvex::rec::usageText().c_str(), stdout);
    return 0;
  }
  if (!parsed.ok) {
    std::fprintf(stderr, "korvex-rec: %s (see --help)\n", parsed.error.c_str());
    return 1;
  }
  // SIGINT and SIGTERM stop the recording between frames (its temporary file is removed as it
  // unwinds); any other ending signal removes the temporary file on the spot.
  korvex::RemoveTemporaryFilesOnSignals();
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  av_log_set_level(AV_LOG_ERROR);
  std::string error;
  if (!korvex::rec::writeRecording(parsed.options, error)) {
    std::fprintf(stderr, "korvex-rec: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
