// The layers of the source tree, checked over its include lines: a file may include headers of
// its own folder's layer and of the layers below it, never of one above. A program folder that
// stands on the libraries alone (the command line, the recorder-writer) may include only them.
// A new include that runs back up fails here, naming the file, the line and the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each folder of the tree (relative to the source root, longest match wins) and the folders its
// files may include besides their own. The same table is drawn in docs/architecture.md.
struct Layer {
    const char *folder;
    std::vector<std::string> below;
};
const std::vector<std::string> kLibraries = {"platform"};
const std::vector<std::string> kIds = {"platform", "res"};
const std::vector<std::string> kTexts = {"platform", "res", "lang"};
const std::vector<std::string> kDialogs = {"platform", "lang", "res", "controls", "engine"};
const std::vector<std::string> kEverything = {"platform", "lang", "res", "controls", "engine",
                                              "settings", "tools", "app"};

const Layer kLayers[] = {
    {"platform", kLibraries},
    // Programs that stand on the libraries alone.
    {"cli", kLibraries},
    {"recorder", kLibraries},
    {"res", kLibraries},
    {"lang", kIds},
    // The engines and the widgets stand side by side: neither knows the other.
    {"engine", kTexts},
    {"controls", kTexts},
    {"settings", kDialogs},
    {"tools", kDialogs},
    {"app", kEverything},
    // The picture makers, the skin's generator and the benchmark: anything but each other.
    {"shots", kEverything},
    {"skingen", kEverything},
    {"bench", kEverything},
};

// The top folder of a relative path and its table row; none for folders outside the layers.
const Layer *LayerOf(const std::string &relative) {
    const std::string top = relative.substr(0, relative.find('/'));
    for (const Layer &layer : kLayers)
        if (top == layer.folder) return &layer;
    return nullptr;
}

bool MayInclude(const std::string &includer, const std::string &target) {
    const Layer *from = LayerOf(includer);
    const Layer *to = LayerOf(target);
    if (!from || !to || from == to) return true;
    return std::find(from->below.begin(), from->below.end(), to->folder) != from->below.end();
}

bool IsSource(const fs::path &path) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp"};
    return kExtensions.count(path.extension().string()) > 0;
}

struct Tree {
    std::vector<std::string> files;                          // relative paths of every source file
    std::multimap<std::string, std::string> headersByName;  // file name -> relative path
};

Tree ReadTree(const fs::path &root) {
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name[0] == '.' || name == "tests")) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !IsSource(it->path())) continue;
        const std::string relative = fs::relative(it->path(), root).generic_string();
        tree.files.push_back(relative);
        tree.headersByName.emplace(name, relative);
    }
    return tree;
}

// The project's files an include line may name: the one beside the includer when there is one,
// else every header whose path ends with the included path.
std::vector<std::string> Resolve(const Tree &tree, const std::string &includer, const std::string &included) {
    const fs::path beside = fs::path(includer).parent_path() / included;
    for (const auto &file : tree.files)
        if (file == beside.lexically_normal().generic_string()) return {file};
    std::vector<std::string> found;
    const std::string name = fs::path(included).filename().string();
    const auto [first, last] = tree.headersByName.equal_range(name);
    for (auto it = first; it != last; ++it) {
        const std::string &candidate = it->second;
        if (candidate.size() >= included.size() &&
            candidate.compare(candidate.size() - included.size(), included.size(), included) == 0)
            found.push_back(candidate);
    }
    return found;
}

struct Violation {
    std::string where;
    std::string header;
};

std::vector<Violation> UpwardIncludes(const fs::path &root) {
    const Tree tree = ReadTree(root);
    const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    for (const std::string &file : tree.files) {
        if (!LayerOf(file)) continue;
        std::ifstream in(root / file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, includeLine)) continue;
            const std::vector<std::string> targets = Resolve(tree, file, match[1]);
            if (targets.empty()) continue;  // generated or outside the tree
            // Names are unique but for private headers of separate programs: any allowed one will do.
            const bool allowed = std::any_of(targets.begin(), targets.end(),
                                             [&](const std::string &target) { return MayInclude(file, target); });
            if (!allowed) found.push_back({file + ":" + std::to_string(number), targets.front()});
        }
    }
    return found;
}

}  // namespace

TEST(Layers, NoIncludeRunsBackUp) {
    const std::vector<Violation> found = UpwardIncludes(KORVEX_SOURCE_DIR);
    for (const Violation &v : found) ADD_FAILURE() << v.where << " includes " << v.header;
    EXPECT_TRUE(found.empty());
}

// The checker itself: a small tree with upward and sideways includes beside allowed ones.
TEST(Layers, CheckerFindsAnUpwardInclude) {
    const fs::path root = fs::temp_directory_path() / ("korvex-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&](const std::string &relative, const std::string &text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    };
    write("app/Window.h", "#pragma once\n");
    write("engine/Core.h", "#pragma once\n");
    write("controls/Surface.h", "#pragma once\n#include \"Core.h\"\n#include \"Window.h\"\n");
    write("platform/lib/include/korvex/Lib.h", "#pragma once\n");
    write("cli/main.cpp", "#include \"korvex/Lib.h\"\n#include \"Core.h\"\n");
    const std::vector<Violation> found = UpwardIncludes(root);
    fs::remove_all(root);
    std::vector<std::string> lines;
    for (const Violation &v : found) lines.push_back(v.where + " " + v.header);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"cli/main.cpp:2 engine/Core.h", "controls/Surface.h:2 engine/Core.h",
                                               "controls/Surface.h:3 app/Window.h"}));
}
