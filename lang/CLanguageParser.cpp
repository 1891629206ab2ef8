/*
 * Holds one parsed language pack and answers key lookups from it. LoadStringFile maps a language
 * number to a pack resource id, gets the bytes from the installed PackSource, builds a parse
 * buffer from them and parses that into a new document. FindString and the Text wrappers then scan
 * the root's String children for a matching Key. Before any load, and after a pack that fails to
 * parse, every lookup returns the caller's default.
 */
#include "CLanguageParser.h"

#include <cstring>
#include <new>

#include <tinyxml.h>

#include "LanguageList.h"
#include "PackDocument.h"
#include "Utf8ToUtf16.h"
#include "korvex/DebugOutput.h"

CLanguageParser::CLanguageParser() = default;

CLanguageParser::CLanguageParser(PackSource source) : m_source(std::move(source)) {}

CLanguageParser::~CLanguageParser() = default;

CLanguageParser &CLanguageParser::Instance() {
    // As a function-local static, the parser is constructed on the first call, with initialisation
    // safe across threads, and destroyed at exit.
    static CLanguageParser parser;
    return parser;
}

void CLanguageParser::SetPackSource(PackSource source) { m_source = std::move(source); }

bool CLanguageParser::LoadStringFile(int nLanguage) {
    const int nPackId = korvex::lang::PackResourceId(nLanguage);
    // A resource id of 0 means the language has no pack. Returning here leaves m_pDoc as it was.
    if (nPackId == 0) {
        korvex::debugOutput("CLanguageParser::LoadStringFile() return 1");
        return false;
    }

    std::optional<std::string> bytes;
    std::string buffer;  // what TinyXML parses
    // Only bad_alloc from the source or from building the buffer is caught here; any other
    // exception reaches the caller.
    try {
        if (m_source) bytes = m_source(nPackId);
        if (bytes) buffer = korvex::lang::PackParseBuffer(*bytes);
    } catch (const std::bad_alloc &) {
        korvex::debugOutput("CLanguageParser::LoadStringFile() return 3");
        return false;
    }
    // There is no source installed, or the source had no bytes for this id.
    if (!bytes) {
        korvex::debugOutput("CLanguageParser::LoadStringFile() return 2");
        return false;
    }

    // From here the previous document is gone, so any failure below leaves an empty document
    // rather than the old pack.
    m_pDoc = std::make_unique<TiXmlDocument>();
    // Encoding left to detection: the byte-order mark selects UTF-8.
    m_pDoc->Parse(buffer.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (m_pDoc->Error()) {
        // TinyXML keeps what it read before the error; drop it so that a damaged pack never
        // shows half of its texts beside English ones.
        m_pDoc->Clear();
        korvex::debugOutput("CLanguageParser::LoadStringFile() return 4");
        return false;
    }
    return true;
}

bool CLanguageParser::FindString(const char *key, std::u16string &out, std::u16string_view def) const {
    if (key == nullptr || !m_pDoc) {
        out.assign(def);
        return false;
    }
    const TiXmlElement *root = m_pDoc->RootElement();
    if (root == nullptr) {
        out.assign(def);
        korvex::debugOutput("CLanguageParser::FindString() return false 2 doc.RootElement() Fail");
        return false;
    }
    // Only direct children of the root are searched, and the first matching key wins, so a later
    // duplicate is never seen. The root's name is not checked.
    for (const TiXmlElement *e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "String") != 0) continue;
        const char *elementKey = e->Attribute("Key");
        if (elementKey == nullptr || std::strcmp(elementKey, key) != 0) continue;

        const TiXmlNode *child = e->FirstChild();
        // Only a text node as the first child counts. An element that is empty or starts with a
        // comment yields an empty string and still returns true.
        const TiXmlText *text = child ? child->ToText() : nullptr;
        bool bCut = false;
        // Longer texts are cut to 259 UTF-16 units.
        out = korvex::lang::Utf8ToUtf16(text ? text->Value() : "", kTextLimit - 1, &bCut);
        if (bCut) korvex::debugOutputF("CLanguageParser::FindString() %s cut to %d units", key, kTextLimit - 1);
        return true;
    }
    out.assign(def);
    korvex::debugOutput("CLanguageParser::FindString() return false 3");
    return false;
}

std::u16string CLanguageParser::Text(const char *key, std::u16string_view def) const {
    std::u16string out;
    FindString(key, out, def);
    return out;
}

std::u16string CLanguageParser::Text(const LangText &text) const {
    // A null default becomes an empty view.
    return Text(text.key, text.def ? std::u16string_view(text.def) : std::u16string_view());
}
