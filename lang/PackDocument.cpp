/*
 * Prepares pack bytes for TinyXML and parses them. EscapeBareAmpersands rewrites every '&' that
 * would not decode as an entity, PackParseBuffer adds NUL padding after that, and
 * ParsePackDocument feeds the result to a cleared document. The scan copies comments and CDATA
 * sections whole, since an '&' inside them is not entity syntax.
 */
#include "PackDocument.h"

#include <array>
#include <cctype>

#include <tinyxml.h>

namespace korvex::lang {
namespace {

bool startsWith(std::string_view s, std::size_t at, std::string_view prefix) {
    return s.substr(at, prefix.size()) == prefix;
}

// Does the '&' at `at` start something TinyXML decodes?
bool startsEntity(std::string_view xml, std::size_t at) {
    static constexpr std::array<std::string_view, 5> kNamed{"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    for (std::string_view e : kNamed)
        if (startsWith(xml, at, e)) return true;
    if (!startsWith(xml, at, "&#")) return false;
    std::size_t i = at + 2;
    // Only a lowercase 'x' marks hex. Each form needs at least one digit and a closing ';' before
    // the end of the text, so "&#;", "&#X41;" and "&#41" without ';' count as bare and get
    // escaped.
    const bool bHex = i < xml.size() && xml[i] == 'x';
    if (bHex) ++i;
    const std::size_t first = i;
    while (i < xml.size() && (bHex ? std::isxdigit(static_cast<unsigned char>(xml[i]))
                                   : std::isdigit(static_cast<unsigned char>(xml[i]))))
        ++i;
    return i > first && i < xml.size() && xml[i] == ';';
}

}  // namespace

std::string EscapeBareAmpersands(std::string_view xml) {
    std::string out;
    out.reserve(xml.size() + 16);
    for (std::size_t i = 0; i < xml.size();) {
        std::string_view end;
        if (startsWith(xml, i, "<!--")) end = "-->";
        else if (startsWith(xml, i, "<![CDATA[")) end = "]]>";
        if (!end.empty()) {
            const std::size_t close = xml.find(end, i);
            // An unterminated comment or CDATA section runs to the end of the input and is copied
            // unchanged.
            const std::size_t stop = close == std::string_view::npos ? xml.size() : close + end.size();
            out.append(xml.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (xml[i] == '&' && !startsEntity(xml, i)) out += "&amp;";
        else out += xml[i];
        ++i;
    }
    return out;
}

std::string PackParseBuffer(std::string_view bytes) {
    constexpr std::size_t kLongestUtf8Sequence = 4;
    std::string buffer = EscapeBareAmpersands(bytes);
    buffer.append(kLongestUtf8Sequence, '\0');
    return buffer;
}

bool ParsePackDocument(TiXmlDocument &doc, std::string_view bytes) {
    doc.Clear();
    doc.ClearError();
    const std::string buffer = PackParseBuffer(bytes);
    doc.Parse(buffer.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    return !doc.Error();
}

}  // namespace korvex::lang
