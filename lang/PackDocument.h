#pragma once
// How a pack's bytes become a TinyXML document. TinyXML (2.6, default settings: white space
// condensed, the five predefined entities and numeric references decoded) silently drops an
// '&' that starts no entity; pack texts use such an '&' as a plain character (the Finnish pack
// does), so those are escaped before parsing and come out as a literal '&'.
#include <string>
#include <string_view>

class TiXmlDocument;

namespace korvex::lang {

// `xml` with every '&' that starts no predefined entity or numeric character reference
// written as "&amp;"; comments and CDATA sections are left as they are.
std::string EscapeBareAmpersands(std::string_view xml);

// What TinyXML is given for a pack: EscapeBareAmpersands(bytes) followed by NUL bytes. TinyXML
// steps over a UTF-8 sequence by the length its first byte announces without looking for the
// end of the text, so a sequence cut short by the end of a damaged pack would take it past the
// terminator into whatever memory follows; the padding holds it at a NUL.
std::string PackParseBuffer(std::string_view bytes);

// Parses pack bytes into `doc` (emptied first) as the program does. False when TinyXML
// reports an error.
bool ParsePackDocument(TiXmlDocument &doc, std::string_view bytes);

}  // namespace korvex::lang
