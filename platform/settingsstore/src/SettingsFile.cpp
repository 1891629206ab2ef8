/*
 * Converts the settings map to and from its line-based text. serialize writes the header and then
 * one line per value in the map's name order. parse reads such text back and rejects the whole
 * text at the first line it cannot take. quote and unquote are inverse escapings of arbitrary
 * bytes, so names and texts holding quotes, backslashes or control characters survive the round
 * trip.
 */
#include "SettingsFile.h"

#include <charconv>
#include <cstdio>

#include "korvex/Utf8.h"

namespace korvex::settingsfile {
namespace {

constexpr const char *kHeader = "KorvexSettings 1";

std::string quote(const std::string &raw) {
    std::string out = "\"";
    for (unsigned char c : raw) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Other control bytes and DEL become \xHH in upper-case hex, so a written line never
            // holds a raw line break. Bytes of 0x80 and up pass unchanged.
            if (c < 0x20 || c == 0x7F) {
                // Room for four characters such as \x1F plus the terminating zero.
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string starting at pos; leaves pos after the closing quote.
std::optional<std::string> unquote(const std::string &line, size_t &pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end of the line is malformed.
        if (++pos >= line.size()) return std::nullopt;
        switch (line[pos]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Needs two hex digits with at least one character after them, which a well-formed
            // line's closing quote supplies; \x0A appends a line-feed byte.
            if (pos + 2 >= line.size()) return std::nullopt;
            int hi = hexDigit(line[pos + 1]), lo = hexDigit(line[pos + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    // The line ended without a closing quote.
    return std::nullopt;
}

bool expectSpace(const std::string &line, size_t &pos) {
    if (pos >= line.size() || line[pos] != ' ') return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<Values> parse(const std::string &text) {
    Values values;
    size_t start = 0;
    bool headerSeen = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!headerSeen) {
            // The first line must be exactly the header, so a trailing carriage return or a
            // leading blank line already fails.
            if (line != kHeader) return std::nullopt;
            headerSeen = true;
            continue;
        }
        // Blank lines after the header are skipped.
        if (line.empty()) continue;
        // Each value line is: kind, space, quoted name, space, value.
        size_t pos = line.find(' ');
        if (pos == std::string::npos) return std::nullopt;
        std::string kind = line.substr(0, pos);
        ++pos;
        auto name = unquote(line, pos);
        if (!name || !expectSpace(line, pos)) return std::nullopt;
        // The name must be valid UTF-8, even though it is kept as bytes.
        if (!utf8ToWide(*name)) return std::nullopt;
        SettingValue value;
        if (kind == "number") {
            std::uint32_t number = 0;
            const char *first = line.data() + pos, *last = line.data() + line.size();
            auto [ptr, ec] = std::from_chars(first, last, number);
            // The digits must fill the rest of the line: "42" gives 42, while an empty value,
            // "+1", "42 " or 4294967296 (out of range) reject the file.
            if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
            value = number;
        } else if (kind == "text") {
            auto raw = unquote(line, pos);
            // The quoted text must end the line.
            if (!raw || pos != line.size()) return std::nullopt;
            auto wide = utf8ToWide(*raw);
            if (!wide) return std::nullopt;
            value = std::move(*wide);
        } else {
            return std::nullopt;
        }
        // A name given twice rejects the whole file rather than keeping either value.
        if (!values.emplace(std::move(*name), std::move(value)).second) return std::nullopt;
    }
    // Empty text never reaches a header, so it fails here.
    if (!headerSeen) return std::nullopt;
    return values;
}

std::string serialize(const Values &values) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto &[name, value] : values) {
        if (const auto *number = std::get_if<std::uint32_t>(&value)) {
            out += "number " + quote(name) + " " + std::to_string(*number) + "\n";
        } else {
            out += "text " + quote(name) + " " + quote(wideToUtf8Lossy(std::get<std::wstring>(value))) + "\n";
        }
    }
    return out;
}

}  // namespace korvex::settingsfile
