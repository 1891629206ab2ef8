// Checks every language pack of res/lang against the English one: the file layout (BOM,
// declaration, CRLF, valid UTF-8), that it parses with TinyXML, the 202 keys of KEYS.txt in
// order, each text keeping the English %-conversions, and the packs' known peculiarities.
// A pack that is missing fails: the player carries all twelve.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <tinyxml.h>

#include "LangTestSupport.h"
#include "LanguageList.h"
#include "PackDocument.h"
#include "Utf8ToUtf16.h"

namespace korvex::lang {
// Names the pack in test output.
void PrintTo(const LanguageEntry &lang, std::ostream *os) { *os << "pack " << lang.nPackId; }
}  // namespace korvex::lang

namespace {

// One String element of a pack: the value of its Key attribute and its text as TinyXML hands it
// back, with entities already resolved.
struct PackText {
    std::string key, text;
};

// Reads one key per line from KEYS.txt and skips empty lines. A file that cannot be read gives no
// keys at all, which the count assertion in the test then reports.
std::vector<std::string> keyList() {
    std::vector<std::string> keys;
    std::istringstream in(langtest::readFile(std::string(KORVEX_LANG_DIR) + "/KEYS.txt").value_or(""));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) keys.push_back(line);
    return keys;
}

// The %-conversions of a text, in order ("%%" excluded).
std::vector<std::string> conversions(const std::string &text) {
    // Matches flags, width, precision, an optional length and a final letter. The length
    // alternatives must stay longest first: ECMAScript takes the first alternative that lets the
    // match succeed, so with "l" before "ll" the text "%lld" would match as "%ll" followed by a
    // stray "d".
    static const std::regex re("%[-+ #0]*[0-9]*(?:\\.[0-9]+)?(?:hh|h|ll|l|I64)?[a-zA-Z%]");
    std::vector<std::string> out;
    // Matches never overlap, so in "%%d" the "%%" is consumed first and the "d" stays plain text.
    // That text therefore yields no conversion.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        if (it->str() != "%%") out.push_back(it->str());
    return out;
}

// Each byte gives at most one UTF-16 unit, so a limit of one more than the byte count never cuts
// the text. Any U+FFFD in the result therefore comes from an invalid byte sequence.
bool validUtf8(const std::string &bytes) {
    bool bCut = false;
    const std::u16string units = korvex::lang::Utf8ToUtf16(bytes, bytes.size() + 1, &bCut);
    return std::find(units.begin(), units.end(), u'\uFFFD') == units.end();
}

// Reads a pack's String elements, checking its structure on the way.
std::vector<PackText> readPack(const TiXmlDocument &doc, const std::string &name) {
    std::vector<PackText> texts;
    // A wrong root stops the walk with an empty list. The key comparison later then reports every
    // key as missing.
    const TiXmlElement *root = doc.RootElement();
    if (root == nullptr || std::string(root->Value()) != "Language") {
        ADD_FAILURE() << name << ": the root element must be Language";
        return texts;
    }
    std::string group, lastCommentBefore;
    bool bCommentSinceLast = false;
    // Faults are reported and the node is skipped rather than ending the walk, so a single stray
    // node does not hide the problems in the texts after it.
    for (const TiXmlNode *node = root->FirstChild(); node; node = node->NextSibling()) {
        if (node->ToComment()) {
            bCommentSinceLast = true;
            continue;
        }
        const TiXmlElement *e = node->ToElement();
        if (e == nullptr || std::string(e->Value()) != "String") {
            ADD_FAILURE() << name << ": line " << node->Row() << ": only String elements and comments belong under Language";
            continue;
        }
        const TiXmlAttribute *attr = e->FirstAttribute();
        if (attr == nullptr || std::string(attr->Name()) != "Key" || attr->Next() != nullptr) {
            ADD_FAILURE() << name << ": line " << e->Row() << ": a String has exactly one attribute, Key";
            continue;
        }
        const TiXmlNode *child = e->FirstChild();
        // An empty String has no child node at all, so this also rejects empty texts. So does a
        // String whose first child is an element.
        if (child == nullptr || child->ToText() == nullptr || child->NextSibling() != nullptr) {
            ADD_FAILURE() << name << ": " << attr->Value() << ": the text must be one plain, non-empty text";
            continue;
        }
        PackText t{attr->Value(), child->Value()};
        // Group headings: a comment opens each group of keys (IDS_<Group>_...).
        const std::string keyGroup = t.key.substr(0, t.key.find('_', 4));
        // The very first String always opens a new group, because the group starts empty, so it
        // needs a comment above it. Inside a group, comments are optional.
        if (keyGroup != group && !bCommentSinceLast)
            ADD_FAILURE() << name << ": " << t.key << ": a comment should head the group " << keyGroup;
        group = keyGroup;
        bCommentSinceLast = false;
        texts.push_back(std::move(t));
    }
    return texts;
}

// The language's English name, in ASCII.
std::string englishName(const korvex::lang::LanguageEntry &lang) {
    std::string name;
    // Each char16_t is narrowed to one char, which is faithful only for ASCII names. When
    // englishName is null, the pack's default name is used instead.
    for (const char16_t *p = lang.englishName ? lang.englishName : lang.packName.def; *p; ++p)
        name.push_back(static_cast<char>(*p));
    return name;
}

class LangPack : public testing::TestWithParam<korvex::lang::LanguageEntry> {};

TEST_P(LangPack, MatchesTheEnglishPack) {
    const korvex::lang::LanguageEntry &lang = GetParam();
    const std::string name = std::to_string(lang.nPackId) + ".xml";
    const std::optional<std::string> bytes = langtest::readFile(langtest::packPath(lang.nPackId));
    ASSERT_TRUE(bytes) << "res/lang/" << name << " (" << englishName(lang) << ") is missing";

    // File layout.
    const std::string head = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    // A file shorter than the head compares unequal rather than failing. The message drops the
    // three BOM bytes and the final CR LF, so only the declaration is printed.
    EXPECT_EQ(bytes->compare(0, head.size(), head), 0)
        << name << " must start with the UTF-8 byte-order mark and " << head.substr(3, head.size() - 5);
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        const char c = (*bytes)[i];
        // A LF without a CR before it, a CR without a LF after it, or a NUL byte. Only the first
        // such byte is reported, with its line counted as one more than the number of LFs before
        // it.
        const bool bBad = (c == '\n' && (i == 0 || (*bytes)[i - 1] != '\r')) ||
                          (c == '\r' && (i + 1 == bytes->size() || (*bytes)[i + 1] != '\n')) || c == '\0';
        if (bBad) {
            ADD_FAILURE() << name << ": line " << 1 + std::count(bytes->begin(), bytes->begin() + i, '\n')
                          << " does not end with CR LF (or holds a NUL byte)";
            break;
        }
    }
    // The size check keeps compare from being called with a start position past the end, which
    // would throw std::out_of_range.
    EXPECT_TRUE(bytes->size() >= 2 && bytes->compare(bytes->size() - 2, 2, "\r\n") == 0)
        << name << ": the last line must end with CR LF too";
    EXPECT_TRUE(validUtf8(*bytes)) << name << " is not valid UTF-8";

    // It parses as the program parses it.
    TiXmlDocument doc;
    ASSERT_TRUE(korvex::lang::ParsePackDocument(doc, *bytes)) << name << ": line " << doc.ErrorRow() << ", column " << doc.ErrorCol() << ": "
                              << doc.ErrorDesc();
    const std::vector<PackText> texts = readPack(doc, name);

    // The keys of KEYS.txt, in order.
    const std::vector<std::string> keys = keyList();
    ASSERT_EQ(keys.size(), 202u) << "KEYS.txt";
    std::vector<std::string> packKeys;
    for (const PackText &t : texts) packKeys.push_back(t.key);
    // Only the first position that differs is reported, with "(end)" standing for whichever list
    // ran out. The later checks pair texts with English by index, so they are skipped.
    if (packKeys != keys) {
        for (std::size_t i = 0; i < std::max(keys.size(), packKeys.size()); ++i) {
            const std::string want = i < keys.size() ? keys[i] : "(end)";
            const std::string got = i < packKeys.size() ? packKeys[i] : "(end)";
            if (want != got) {
                ADD_FAILURE() << name << ": String number " << i + 1 << " has key " << got << ", KEYS.txt has " << want;
                break;
            }
        }
        return;
    }

    // Formats and lengths, against the English texts.
    TiXmlDocument englishDoc;
    // Pack 312 is the English reference. Its own run therefore compares it with itself.
    const std::optional<std::string> englishBytes = langtest::readFile(langtest::packPath(312));
    ASSERT_TRUE(englishBytes);
    ASSERT_TRUE(korvex::lang::ParsePackDocument(englishDoc, *englishBytes));
    const std::vector<PackText> english = readPack(englishDoc, "312.xml");
    // Equal sizes keep the index pairing key for key, since this pack has already matched
    // KEYS.txt.
    ASSERT_EQ(english.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The lists are compared in order, so swapping two conversions fails just as dropping one
        // does.
        EXPECT_EQ(conversions(texts[i].text), conversions(english[i].text))
            << name << ": " << texts[i].key << " must keep the %-conversions of \"" << english[i].text << "\"";
        bool bCut = false;
        // The converted text is thrown away; only bCut matters here, and it is set when the text
        // needs more units than the limit allows.
        korvex::lang::Utf8ToUtf16(texts[i].text, CLanguageParser::kTextLimit - 1, &bCut);
        EXPECT_FALSE(bCut) << name << ": " << texts[i].key << " is longer than "
                           << CLanguageParser::kTextLimit - 1 << " UTF-16 units";
    }

    // What the program finds through its own parser.
    CLanguageParser parser(langtest::treeSource());
    // Loading goes by the language number, not by the pack id that names the file.
    ASSERT_TRUE(parser.LoadStringFile(lang.nNumber));
    std::u16string out;
    EXPECT_TRUE(parser.FindString(keys.front().c_str(), out, u"") && !out.empty());
    EXPECT_TRUE(parser.FindString(keys.back().c_str(), out, u"") && !out.empty());
    if (lang.nNumber == 12) {
        // The Finnish save-path label carries a bare '&', which TinyXML keeps as it is.
        const std::regex bareAmp("<String Key=\"IDS_PlaySetDlg_SavePath\">[^<]*&(?![a-zA-Z]+;|#[0-9]+;|#x[0-9a-fA-F]+;)");
        EXPECT_TRUE(std::regex_search(*bytes, bareAmp)) << name << ": IDS_PlaySetDlg_SavePath should hold a bare &";
        EXPECT_TRUE(parser.FindString("IDS_PlaySetDlg_SavePath", out, u"") && out.find(u'&') != std::u16string::npos);
    }
    // Language 2 loads the English pack 312. Its conversion notice must keep a literal backslash
    // and n rather than a line break.
    if (lang.nNumber == 2) {
        EXPECT_TRUE(parser.FindString("IDS_MainWnd_AVIConvertInfo_1", out, u"") &&
                    out.find(u"\\n") != std::u16string::npos);
    }
}

// Test names are made of the pack id and the ASCII English name with its spaces removed. Parameter
// names in gtest may only hold letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Packs, LangPack, testing::ValuesIn(korvex::lang::kLanguages),
                         [](const testing::TestParamInfo<korvex::lang::LanguageEntry> &info) {
                             std::string name = englishName(info.param);
                             std::erase(name, ' ');
                             return std::to_string(info.param.nPackId) + "_" + name;
                         });

}  // namespace
