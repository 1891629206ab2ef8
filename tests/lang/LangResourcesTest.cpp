// The packs as the program carries them: every pack of res/lang is a Qt resource with the
// same bytes, and the process-wide parser reads them once told to.
#include <gtest/gtest.h>

#include "LangTestSupport.h"
#include "LanguageList.h"
#include "MainWndTexts.h"
#include "QtPackResources.h"

using namespace korvex::lang;

namespace {

TEST(LangResources, CarriesEveryPackOfTheTree) {
    for (const LanguageEntry &e : kLanguages) {
        const std::optional<std::string> file = langtest::readFile(langtest::packPath(e.nPackId));
        const std::optional<std::string> resource = ReadPackResource(e.nPackId);
        ASSERT_TRUE(file) << "res/lang/" << e.nPackId << ".xml is missing";
        ASSERT_TRUE(resource) << "pack " << e.nPackId << " is not carried as a resource";
        EXPECT_TRUE(*file == *resource) << e.nPackId;
    }
    EXPECT_FALSE(ReadPackResource(311));
}

TEST(LangResources, ProcessWideParserReadsTheResources) {
    langtest::DebugLines debug;
    CLanguageParser &parser = CLanguageParser::Instance();
    EXPECT_EQ(LangQString(StatusText(0)), QStringLiteral("Ready"));  // nothing loaded yet
    EXPECT_FALSE(parser.LoadStringFile(2));
    EXPECT_EQ(debug.take(), std::vector<std::string>{"CLanguageParser::LoadStringFile() return 2"});

    UsePackResources();
    ASSERT_TRUE(parser.LoadStringFile(2));
    EXPECT_EQ(LangQString(StatusText(5)), QStringLiteral("Capture Successful"));
    EXPECT_EQ(LangQString("IDS_MainWnd_TopDiaplay", u"Top Display"), QStringLiteral("On top display"));
    EXPECT_EQ(QString::fromStdU16String(SpeedStatusText(parser, 3)), QStringLiteral("Speed * 8"));
    EXPECT_TRUE(debug.take().empty());
}

}  // namespace
