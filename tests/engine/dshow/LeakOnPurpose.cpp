// korvex-leak-on-purpose: starts GStreamer as the common-format engine does, then makes an
// element on a thread of its own and drops it without giving its reference back. Run under
// the tests' environment it must end with LeakSanitizer's report of that element
// (LeakReportTest.cpp): the suppressions hide only the system libraries' own deliberate leaks.
#include <thread>

#include "CDXGraph.h"

namespace {

// Kept out of line, so that the report names it among the frames of the allocation.
__attribute__((noinline)) void ForgetAnElement(bool *made) {
    *made = gst_element_factory_make("fakesink", "forgotten") != nullptr;
}

}  // namespace

int main() {
    CDXGraph::EnsureGstInitialised();
    // The pointer lived only on that thread's stack, which no leak scan looks at once it ended.
    bool made = false;
    std::thread(ForgetAnElement, &made).join();
    return made ? 0 : 2;
}
