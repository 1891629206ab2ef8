// Loading packs and looking texts up: the language numbers, the fallbacks to the caller's
// default, what TinyXML's default parsing does to pack texts, and which document stays current
// after a failed load.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include <tinyxml.h>

#include "LangTestSupport.h"
#include "LanguageList.h"
#include "PackDocument.h"

using langtest::DebugLines;
using langtest::memorySource;
using langtest::packDocument;
using Lines = std::vector<std::string>;

namespace {

// Debug lines the parser emits on each failure path, as this file drives them: 1 for a language
// number outside 1 to 12, 2 when the source has no pack, 3 when the source throws, and 4 when the
// pack does not parse.
const char *const kLoad1 = "CLanguageParser::LoadStringFile() return 1";
const char *const kLoad2 = "CLanguageParser::LoadStringFile() return 2";
const char *const kLoad3 = "CLanguageParser::LoadStringFile() return 3";
const char *const kLoad4 = "CLanguageParser::LoadStringFile() return 4";
// Logged for a lookup in a document without a root element, which is what a failed parse leaves. A
// parser that never loaded a document stays silent instead.
const char *const kNoRoot = "CLanguageParser::FindString() return false 2 doc.RootElement() Fail";
const char *const kNoKey = "CLanguageParser::FindString() return false 3";

// A parser holding a one-pack fixture as language 12 (pack 323).
struct Fixture {
    // Language 12 asks for pack 323, so the body is served under that id. EXPECT rather than
    // ASSERT lets a failed load still show its lookups.
    explicit Fixture(const std::string &body) : parser(memorySource({{323, packDocument(body)}})) {
        EXPECT_TRUE(parser.LoadStringFile(12));
    }
    // The default "<default>" makes a fallback easy to see in the expected values.
    std::u16string text(const char *key) const { return parser.Text(key, u"<default>"); }
    CLanguageParser parser;
};

TEST(LangParser, NoLanguageGivesDefaultsEverywhere) {
    DebugLines debug;
    int nRequests = 0;
    CLanguageParser parser([&](int) -> std::optional<std::string> {
        ++nRequests;
        return langtest::readFile(langtest::packPath(312));
    });
    for (int n : {0, -1, 13}) EXPECT_FALSE(parser.LoadStringFile(n)) << n;
    EXPECT_EQ(debug.take(), (Lines{kLoad1, kLoad1, kLoad1}));
    // Language numbers outside the range fail before the source is ever asked.
    EXPECT_EQ(nRequests, 0);

    // No document yet: every lookup is its default, silently.
    std::u16string out = u"stale";
    EXPECT_FALSE(parser.FindString("IDS_Global_Play", out, u"Play"));
    EXPECT_EQ(out, u"Play");
    EXPECT_FALSE(parser.FindString(nullptr, out, u"x"));
    EXPECT_EQ(out, u"x");
    EXPECT_TRUE(debug.take().empty());
}

TEST(LangParser, EveryLanguageLoadsItsOwnPack) {
    std::vector<int> requested;
    CLanguageParser parser([&](int id) -> std::optional<std::string> {
        requested.push_back(id);
        return packDocument("");
    });
    for (int n = 1; n <= 12; ++n) EXPECT_TRUE(parser.LoadStringFile(n)) << n;
    // Languages 1 to 12 map in order to these pack ids. Even a pack with no String elements loads.
    EXPECT_EQ(requested, (std::vector<int>{313, 312, 315, 317, 316, 320, 319, 318, 322, 321, 314, 323}));
}

TEST(LangParser, EnglishPackTextsAndMisspeltKey) {
    DebugLines debug;
    CLanguageParser parser(langtest::treeSource());
    ASSERT_TRUE(parser.LoadStringFile(2));
    EXPECT_TRUE(debug.take().empty());

    std::u16string out;
    // The pack's text wins over the caller's own default.
    EXPECT_TRUE(parser.FindString("IDS_Global_Capture", out, u"Captrue"));
    EXPECT_EQ(out, u"Capture");
    EXPECT_EQ(parser.Text("IDS_Global_FileInfo", u"File Infomation"), u"File Information");
    EXPECT_EQ(parser.Text("IDS_MainWnd_SpeedUp", u""), u"Speed * %d");
    EXPECT_TRUE(debug.take().empty());

    // Keys compare byte for byte, case included.
    for (const char *key : {"IDS_Global_Captrue", "ids_global_capture", "IDS_Global_Capture ", ""}) {
        EXPECT_FALSE(parser.FindString(key, out, u"Default")) << key;
        EXPECT_EQ(out, u"Default") << key;
        EXPECT_EQ(debug.take(), Lines{kNoKey}) << key;
    }
}

TEST(LangParser, BackslashNStaysTwoCharacters) {
    CLanguageParser parser(langtest::treeSource());
    ASSERT_TRUE(parser.LoadStringFile(2));
    const std::u16string def = u"When Converting,The File Will Stop Playing.\nIf Continue,Click 'Yes'.\n";
    const std::u16string text = parser.Text("IDS_MainWnd_AVIConvertInfo_1", def);
    // The pack holds a backslash followed by n, and the parser returns both characters unchanged.
    EXPECT_EQ(text, u"When Converting,The File Will Stop Playing.\\nIf Continue,Click 'Yes'.\\n");
    EXPECT_EQ(text.find(u'\n'), std::u16string::npos);

    // A parser with no source and no document returns the caller's default, which keeps its real
    // line breaks.
    CLanguageParser none;
    EXPECT_EQ(none.Text("IDS_MainWnd_AVIConvertInfo_1", def), def);  // real line breaks
}

TEST(LangParser, TinyXmlDefaultTextRules) {
    Fixture f(
        "\t<String Key=\"IDS_PlaySetDlg_SavePath\">Tallennus&polku:</String>\r\n"
        "\t<String Key=\"Spaced\">Save &amp; Load &</String>\r\n"
        "\t<String Key=\"Entities\">&lt;&gt;&quot;&apos;&#65;&#x42;&#x4E2D;</String>\r\n"
        "\t<String Key=\"NotEntities\">&amp &copy; &unknown; a&b</String>\r\n"
        "\t<String Key=\"White\">  \r\n\tTwo   words\r\n  and\t\tmore  </String>\r\n"
        "\t<String Key=\"Unicode\">Tallennuspolku: 保存路径 Путь 😀</String>\r\n"
        "\t<!-- a comment & its bare ampersand -->\r\n"
        "\t<String Key=\"Cdata\"><![CDATA[a&amp;b <kept>]]></String>\r\n"
        "\t<String Key=\"Refs\">&#; &#x; &#12a; &#x41;</String>\r\n");
    struct Case {
        const char *key;
        std::u16string expected;
    };
    const Case cases[] = {
        {"IDS_PlaySetDlg_SavePath", u"Tallennus&polku:"},  // a bare & stays literal
        {"Spaced", u"Save & Load &"},
        {"Entities", u"<>\"'AB中"},
        {"NotEntities", u"&amp &copy; &unknown; a&b"},
        {"White", u"Two words and more"},  // ends trimmed, inner runs one blank
        {"Unicode", u"Tallennuspolku: 保存路径 Путь 😀"},
        {"Cdata", u"a&amp;b <kept>"},
        {"Refs", u"&#; &#x; &#12a; A"},
    };
    for (const Case &c : cases) EXPECT_EQ(f.text(c.key), c.expected) << c.key;
}

TEST(LangParser, ElementMatching) {
    DebugLines debug;
    Fixture f(
        "\t<!-- heading -->\r\n"
        "\t<string Key=\"Lower\">wrong element name</string>\r\n"
        "\t<String key=\"Lower\">wrong attribute name</String>\r\n"
        "\t<String>no key</String>\r\n"
        "\t<Group><String Key=\"Nested\">not a child of the root</String></Group>\r\n"
        "\t<String Key=\"Twice\">first</String>\r\n"
        "\t<String Key=\"Twice\">second</String>\r\n"
        "\t<String Key=\"Empty\"></String>\r\n"
        "\t<String Key=\"Blank\">   </String>\r\n"
        "\t<String Key=\"ChildFirst\"><b>bold</b> tail</String>\r\n");
    // With duplicate keys, the first one wins.
    EXPECT_EQ(f.text("Twice"), u"first");
    std::u16string out;
    // These are found, and found silently, but give empty text. Blanks collapse to nothing, and in
    // ChildFirst the first child is an element rather than text.
    for (const char *key : {"Empty", "Blank", "ChildFirst"}) {
        EXPECT_TRUE(f.parser.FindString(key, out, u"<default>")) << key;
        EXPECT_EQ(out, u"") << key;
    }
    EXPECT_TRUE(debug.take().empty());
    // Only a direct child of the root named String with the attribute Key matches, and names
    // compare with their case.
    for (const char *key : {"Lower", "Nested"}) {
        EXPECT_FALSE(f.parser.FindString(key, out, u"<default>")) << key;
        EXPECT_EQ(debug.take(), Lines{kNoKey}) << key;
    }
}

TEST(LangParser, TextsAreCutAtTheConversionLimit) {
    const std::string exact(259, 'a'), longer(300, 'b');
    const std::string pairAtEdge = std::string(258, 'c') + "😀";  // would need units 259 and 260
    Fixture f("<String Key=\"Exact\">" + exact + "</String>" +
              "<String Key=\"Longer\">" + longer + "</String>" +
              "<String Key=\"Pair\">" + pairAtEdge + "</String>" +
              "<String Key=\"Bad\">a\xFF" "b\xE4\xB8" "c</String>");
    DebugLines debug;
    // 259 units fit exactly and are not logged.
    EXPECT_EQ(f.text("Exact"), std::u16string(259, u'a'));
    EXPECT_TRUE(debug.take().empty());
    EXPECT_EQ(f.text("Longer"), std::u16string(259, u'b'));
    // The surrogate pair would need units 259 and 260, so it is dropped whole rather than split.
    // Each of the two cuts logs one line.
    EXPECT_EQ(f.text("Pair"), std::u16string(258, u'c'));
    EXPECT_EQ(debug.take().size(), 2u);
    // The lone 0xFF byte and the three-byte sequence that is missing its last byte each become one
    // U+FFFD.
    EXPECT_EQ(f.text("Bad"), u"a\uFFFDb\uFFFDc");
}

TEST(LangParser, DocumentWithoutRootElement) {
    DebugLines debug;
    // A declaration and a comment with no root element still load. Lookups then log kNoRoot and
    // fall back.
    CLanguageParser parser(memorySource({{312, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- nothing -->\r\n"}}));
    EXPECT_TRUE(parser.LoadStringFile(2));
    std::u16string out;
    EXPECT_FALSE(parser.FindString("IDS_Global_Play", out, u"Play"));
    EXPECT_EQ(out, u"Play");
    EXPECT_EQ(debug.take(), Lines{kNoRoot});
}

// TinyXML steps over a UTF-8 sequence by the length its first byte announces: a damaged pack
// cut inside one must not take it past the buffer it was given into the memory that follows
// (found by fuzzing, tests/fuzz/regressions/langpack). Whatever follows the buffer, the parse
// is the same.
TEST(LangParser, PacksCutInsideAUtf8SequenceAreReadWithinTheirBuffer) {
    // Copies the buffer, ends it with a NUL, then adds 64 copies of `after` and a second NUL. A
    // parse that read past the first NUL would see different bytes for 'A' and '<'. The printed
    // tree, error code and column together show what it read.
    auto parseFollowedBy = [](const std::string &buffer, char after) {
        std::vector<char> memory(buffer.begin(), buffer.end());
        memory.push_back('\0');
        memory.insert(memory.end(), 64, after);
        memory.push_back('\0');
        TiXmlDocument doc;
        doc.Parse(memory.data(), nullptr, TIXML_ENCODING_UNKNOWN);
        TiXmlPrinter printer;
        doc.Accept(&printer);
        return std::string(printer.CStr()) + "|" + std::to_string(doc.Error()) + "|" + std::to_string(doc.ErrorCol());
    };
    const std::string bom = "\xEF\xBB\xBF<Language><String Key=\"A\">";
    // Each pack ends inside a multi-byte sequence: a two-byte lead alone, a three-byte sequence
    // missing one byte, a four-byte sequence missing one byte, and a four-byte lead alone after a
    // declaration instead of a BOM.
    for (const std::string &pack : {bom + "x &amp; \xC3", bom + "\xC3", bom + "x \xE2\x82", bom + "x \xF0\x9F\x98",
                                     std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Language><String Key=\"A\">x \xF0")}) {
        const std::string buffer = korvex::lang::PackParseBuffer(pack);
        EXPECT_EQ(parseFollowedBy(buffer, 'A'), parseFollowedBy(buffer, '<')) << pack;
        CLanguageParser parser(memorySource({{312, pack}}));
        // A pack cut inside a sequence does not load, and its texts fall back to the default.
        EXPECT_FALSE(parser.LoadStringFile(2)) << pack;
        EXPECT_EQ(parser.Text("A", u"Play"), u"Play") << pack;
    }
}

TEST(LangParser, FailedLoadsAndTheCurrentDocument) {
    const std::string good = packDocument("<String Key=\"IDS_Global_Play\">Toista</String>");
    bool bThrow = false;
    // Languages 2, 3 and 11 ask for packs 312, 315 and 314: a pack that breaks after its first
    // text, a pack that is not XML, and an empty one.
    auto source = memorySource({
        {323, good},
        {312, packDocument("<String Key=\"IDS_Global_Play\">Play</String><String Key=\"Broken\">x")},
        {315, "not xml at all"},
        {314, ""},
    });
    CLanguageParser parser([&](int id) -> std::optional<std::string> {
        // The exception comes out of the source, and the parser reports it as return 3.
        if (bThrow) throw std::bad_alloc();
        return source(id);
    });
    DebugLines debug;
    auto play = [&] { return parser.Text("IDS_Global_Play", u"Play-default"); };

    ASSERT_TRUE(parser.LoadStringFile(12));
    EXPECT_EQ(play(), u"Toista");

    // Failing before the bytes are in hand keeps the previous pack.
    EXPECT_FALSE(parser.LoadStringFile(0));     // no such language
    EXPECT_FALSE(parser.LoadStringFile(1));     // pack 313 not carried
    bThrow = true;
    EXPECT_FALSE(parser.LoadStringFile(12));    // no memory for the buffer
    bThrow = false;
    EXPECT_EQ(debug.take(), (Lines{kLoad1, kLoad2, kLoad3}));
    EXPECT_EQ(play(), u"Toista");

    // A pack that does not parse replaces the previous one with an empty document, even when
    // it broke only after its first texts.
    for (int n : {2, 3, 11}) {
        // Language 12 is reloaded before each case, so there is always a good current pack for the
        // failure to replace. The take discards the reload's debug output.
        ASSERT_TRUE(parser.LoadStringFile(12));
        debug.take();
        EXPECT_FALSE(parser.LoadStringFile(n)) << n;
        EXPECT_EQ(debug.take(), Lines{kLoad4}) << n;
        EXPECT_EQ(play(), u"Play-default") << n;
        // The empty document left by the failed parse has no root element, so the lookup logs
        // kNoRoot.
        EXPECT_EQ(debug.take(), Lines{kNoRoot}) << n;
    }

    ASSERT_TRUE(parser.LoadStringFile(12));
    EXPECT_EQ(play(), u"Toista");
}

TEST(LangParser, ProcessWideParserNeedsASource) {
    // Instance returns the same object on every call. It has no source, so a load fails with
    // return 2 and lookups give the default.
    CLanguageParser &parser = CLanguageParser::Instance();
    EXPECT_EQ(&parser, &CLanguageParser::Instance());
    DebugLines debug;
    EXPECT_FALSE(parser.LoadStringFile(2));
    EXPECT_EQ(debug.take(), Lines{kLoad2});
    EXPECT_EQ(parser.Text("IDS_Global_Play", u"Play"), u"Play");
}

}  // namespace
