// The layering rules of the tree, checked over the include lines of every source file:
// - engine/ includes nothing of fw/, game/ or apps/;
// - fw/ includes no back end and no SDL header;
// - platform headers (POSIX, SDL, the OS's own) are included only under engine/backends/ and by the
//   engine's one platform unit, engine/platform.cpp;
// - no two folders of fw/ include each other's headers, directly or through other folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file;  // relative to the source root
    int line;
    std::string target;  // what is between the quotes or angle brackets
    bool angled;
};

// The target of an include line (`#include <x>` or `#include "x"`, spaces allowed), or nothing.
std::optional<std::pair<std::string, bool>> IncludeOf(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return std::nullopt;
    const bool angled = line[i] == '<';
    std::size_t end = line.find(angled ? '>' : '"', i + 1);
    if (end == std::string::npos) return std::nullopt;
    return std::make_pair(line.substr(i + 1, end - i - 1), angled);
}

std::vector<Include> ScanTree(const std::vector<std::string>& roots) {
    std::vector<Include> out;
    const fs::path source(FW_SOURCE_DIR);
    for (const std::string& root : roots) {
        if (!fs::exists(source / root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(source / root)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".cc") continue;
            std::ifstream in(entry.path());
            std::string text;
            int number = 0;
            const std::string rel = fs::relative(entry.path(), source).generic_string();
            while (std::getline(in, text)) {
                ++number;
                if (auto inc = IncludeOf(text)) out.push_back({rel, number, inc->first, inc->second});
            }
        }
    }
    return out;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string Where(const Include& inc) {
    return inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target;
}

// Headers of the platform (the C library's POSIX and OS headers, SDL), as opposed to the C++ and
// C standard library and the project's third-party libraries.
bool IsPlatformHeader(const Include& inc) {
    if (!inc.angled) return false;
    static const char* const kPrefixes[] = {
        "unistd.h", "fcntl.h",  "pwd.h",     "signal.h",   "dirent.h",
        "dlfcn.h",  "spawn.h",  "sys/",      "windows.h",  "Windows.h",
        "io.h",     "direct.h", "SDL",       "emscripten", "TargetConditionals.h",
        "mach/",    "poll.h",   "termios.h", "pthread.h",  "syslog.h",
        "grp.h"};
    for (const char* p : kPrefixes)
        if (StartsWith(inc.target, p)) return true;
    return false;
}

const std::vector<Include>& AllIncludes() {
    static const std::vector<Include> all = ScanTree({"engine", "fw", "game", "apps"});
    return all;
}

TEST(LayeringTest, TheEngineKnowsNothingOfTheLayersAboveIt) {
    for (const Include& inc : AllIncludes()) {
        if (!StartsWith(inc.file, "engine/")) continue;
        EXPECT_FALSE(StartsWith(inc.target, "fw/") || StartsWith(inc.target, "apps/") ||
                     StartsWith(inc.target, "game/"))
            << Where(inc);
    }
}

TEST(LayeringTest, TheFrameworkIncludesNoBackEndAndNoSdl) {
    for (const Include& inc : AllIncludes()) {
        if (!StartsWith(inc.file, "fw/") && !StartsWith(inc.file, "game/")) continue;
        EXPECT_FALSE(StartsWith(inc.target, "engine/backends/")) << Where(inc);
        EXPECT_FALSE(StartsWith(inc.target, "SDL")) << Where(inc);
    }
}

TEST(LayeringTest, PlatformHeadersStayInTheBackEndsAndThePlatformUnit) {
    for (const Include& inc : AllIncludes()) {
        if (StartsWith(inc.file, "engine/backends/") || inc.file == "engine/platform.cpp") continue;
        EXPECT_FALSE(IsPlatformHeader(inc)) << Where(inc);
    }
}

// The folder of a framework file or header ("fw/actions/steps/flow").
std::string FolderOf(const std::string& path) {
    return fs::path(path).parent_path().generic_string();
}

// Groups of fw/ folders that include each other's headers (directly or around a loop), each
// sorted, found as the strongly connected components of the folder include graph.
std::vector<std::vector<std::string>> FolderCycles() {
    std::map<std::string, std::set<std::string>> edges;
    for (const Include& inc : AllIncludes()) {
        if (!StartsWith(inc.file, "fw/") || !StartsWith(inc.target, "fw/")) continue;
        std::string from = FolderOf(inc.file), to = FolderOf(inc.target);
        edges[from];
        edges[to];
        if (from != to) edges[from].insert(to);
    }
    // Tarjan's algorithm.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> components;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            components.push_back(component);
        }
    };
    for (const auto& [v, _] : edges)
        if (!index.count(v)) visit(v);
    std::sort(components.begin(), components.end());
    return components;
}

std::string Join(const std::vector<std::string>& folders) {
    std::string out;
    for (const auto& f : folders) out += (out.empty() ? "" : " <-> ") + f;
    return out;
}

// Include cycles being removed would be listed here; there are none. A new cycle fails the test, and
// so does an entry here that no longer exists (take it out, so that it cannot come back unnoticed).
const std::vector<std::vector<std::string>> kKnownCycles = {};

TEST(LayeringTest, NoTwoFrameworkFoldersIncludeEachOther) {
    const auto cycles = FolderCycles();
    for (const auto& cycle : cycles) {
        bool known = false;
        for (const auto& k : kKnownCycles)
            if (std::includes(k.begin(), k.end(), cycle.begin(), cycle.end())) known = true;
        EXPECT_TRUE(known) << "include cycle: " << Join(cycle);
    }
    for (const auto& k : kKnownCycles)
        EXPECT_NE(std::find(cycles.begin(), cycles.end(), k), cycles.end())
            << "no longer a cycle, remove it from the known list: " << Join(k);
}

// The check itself: a file that breaks a rule is found.
TEST(LayeringTest, TheChecksRecogniseWhatTheyForbid) {
    EXPECT_TRUE(IsPlatformHeader({"engine/x.cpp", 1, "unistd.h", true}));
    EXPECT_TRUE(IsPlatformHeader({"engine/x.cpp", 1, "sys/stat.h", true}));
    EXPECT_TRUE(IsPlatformHeader({"fw/x.cpp", 1, "SDL2/SDL.h", true}));
    EXPECT_FALSE(IsPlatformHeader({"engine/x.cpp", 1, "system_error", true}));
    EXPECT_FALSE(IsPlatformHeader({"engine/x.cpp", 1, "unistd.h", false}));
    EXPECT_EQ(FolderOf("fw/actions/steps/flow/action_pause.h"), "fw/actions/steps/flow");
    EXPECT_EQ(IncludeOf(" #  include <sys/stat.h>"), (std::make_pair(std::string("sys/stat.h"), true)));
    EXPECT_EQ(IncludeOf("#include \"fw/core/kick_starter.h\" // x"),
              (std::make_pair(std::string("fw/core/kick_starter.h"), false)));
    EXPECT_FALSE(IncludeOf("// #include <unistd.h> is not here"));
}

}  // namespace
