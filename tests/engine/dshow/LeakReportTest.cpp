// The leak check of the suite catches a GStreamer object that our code forgets: a child
// process under the tests' own environment (and so their suppressions) leaks one on purpose,
// and LeakSanitizer must report it and fail the process.
#include <gtest/gtest.h>

#include "Process.h"

TEST(LeakReport, AGStreamerElementOurCodeForgetsIsReported) {
    const auto result = korvex::test::runProcess({KORVEX_LEAK_ON_PURPOSE_PATH});
    EXPECT_NE(result.status, 0) << "the leak went unreported";
    EXPECT_NE(result.err.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << result.err;
    // The report shows where the element came from: our function, through GStreamer's factory.
    EXPECT_NE(result.err.find("ForgetAnElement"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("gst_element_factory_make"), std::string::npos) << result.err;
}
