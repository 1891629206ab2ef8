#pragma once
// Shared by the language tests: pack files of the source tree, and the debug lines a piece of
// code writes.
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CLanguageParser.h"
#include "korvex/DebugOutput.h"

namespace langtest {

inline std::string packPath(int nPackId) {
    return std::string(KORVEX_LANG_DIR) + "/" + std::to_string(nPackId) + ".xml";
}

inline std::optional<std::string> readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Packs read from res/lang, as the program reads its resources.
inline CLanguageParser::PackSource treeSource() {
    return [](int id) { return readFile(packPath(id)); };
}

// Packs given in memory by resource id; any other id cannot be obtained.
inline CLanguageParser::PackSource memorySource(std::map<int, std::string> packs) {
    return [packs = std::move(packs)](int id) -> std::optional<std::string> {
        auto it = packs.find(id);
        if (it == packs.end()) return std::nullopt;
        return it->second;
    };
}

// A pack document as the packs are written: BOM, declaration, CRLF, root Language.
inline std::string packDocument(const std::string &body) {
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Language>\r\n" + body +
           "</Language>\r\n";
}

class DebugLines {
public:
    DebugLines() {
        korvex::setDebugCapture([this](const std::string &line) { m_lines.push_back(line); });
    }
    ~DebugLines() { korvex::setDebugCapture({}); }
    std::vector<std::string> take() { return std::exchange(m_lines, {}); }

private:
    std::vector<std::string> m_lines;
};

}  // namespace langtest
