#pragma once
// SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl+C in a terminal) close the player the way
// its close button does, so the values are written and the open file is closed.
#include <functional>

namespace korvex {

// Installs the handlers; `onSignal` then runs on the user-interface thread at each signal.
void InstallTerminationHandler(std::function<void()> onSignal);

}  // namespace korvex
