#pragma once
// Looks every visible text of the program up by key in the language pack loaded last.
// A pack is an XML document (root `Language`, one `String` element with a `Key` attribute per
// text) read by TinyXML with its default settings. Every lookup carries the caller's English
// text, so a missing pack or key still yields something readable.
//
// The parser works on the pack's bytes, which a PackSource hands over by resource id; the
// program installs one that reads its Qt resources (QtPackResources.h), tests install their
// own. Loads and lookups belong to the user-interface thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvex/LangText.h"

class TiXmlDocument;

class CLanguageParser {
public:
    // The bytes of pack resource `nResourceId`, or nothing when they cannot be obtained.
    using PackSource = std::function<std::optional<std::string>(int nResourceId)>;

    // A looked-up text has at most kTextLimit - 1 UTF-16 units (the limit counts a terminator).
    static constexpr int kTextLimit = 260;

    CLanguageParser();
    explicit CLanguageParser(PackSource source);
    ~CLanguageParser();
    CLanguageParser(const CLanguageParser &) = delete;
    CLanguageParser &operator=(const CLanguageParser &) = delete;

    // The process-wide parser every window asks. It has no pack source until one is set.
    static CLanguageParser &Instance();
    void SetPackSource(PackSource source);

    // Loads the pack of language 1..12 and makes it the current document. Failing before the
    // pack's bytes are in hand keeps the previous document; a pack that does not parse leaves
    // an empty document, so every lookup falls back to its default.
    bool LoadStringFile(int nLanguage);

    // out = the pack's text for `key` (true), else `def` (false). `out` is always assigned.
    bool FindString(const char *key, std::u16string &out, std::u16string_view def) const;

    // The text to show: the pack's text for the key, else the default.
    std::u16string Text(const char *key, std::u16string_view def) const;
    std::u16string Text(const LangText &text) const;

private:
    PackSource m_source;
    std::unique_ptr<TiXmlDocument> m_pDoc;  // the pack loaded last; null before the first load
};
