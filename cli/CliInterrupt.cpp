/*
 * Installs one handler for SIGINT and SIGTERM that only sets a sig_atomic_t flag, keeping the
 * previous handlers in file-level globals so that the destructor can restore them; Raised() reads
 * the flag.
 */
#include "CliInterrupt.h"

#include <csignal>

namespace korvex::cli {
namespace {

volatile std::sig_atomic_t g_raised = 0;
struct sigaction g_oldInt, g_oldTerm;

void onSignal(int) { g_raised = 1; }

}  // namespace

InterruptWatch::InterruptWatch() {
    // Cleared so that a signal caught by an earlier watch does not count for this one.
    g_raised = 0;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &g_oldInt);
    sigaction(SIGTERM, &sa, &g_oldTerm);
}

InterruptWatch::~InterruptWatch() {
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
}

bool InterruptWatch::Raised() { return g_raised != 0; }

}  // namespace korvex::cli
