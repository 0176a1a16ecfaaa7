// fwtool's save commands, run as the built tool: inspect prints the records as JSON, convert
// rewrites them, both refuse unreadable files with a message and a non-zero exit, and --help lists
// them.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Result {
    // Stays -1 when the command could not be started or did not exit normally, which no real exit
    // code (0 to 255) can equal.
    int status = -1;
    std::string output;  // stdout and stderr together
};

class FwtoolSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Locates the tool from the running test binary, whatever the working directory: a test at
        // build/tests/x leads to build/apps/fwtool. /proc/self/exe ties this to Linux.
        tool = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" / "fwtool";
        if (!fs::exists(tool))
            GTEST_SKIP() << "fwtool is not built at " << tool << "; build the fwtool target";
        // mkdtemp replaces the X's in place, so it needs a writable buffer.
        std::string tmpl = (fs::path(testing::TempDir()) / "fw-fwtool-save-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, and dir is still empty then.
        if (!dir.empty()) fs::remove_all(dir);
    }
    Result Run(const std::string& args) {
        Result r;
        // The shell splits args at spaces, so the paths passed in must not contain spaces or shell
        // characters.
        FILE* pipe = ::popen((tool.string() + " " + args + " 2>&1").c_str(), "r");
        if (!pipe) return r;
        std::array<char, 4096> buffer;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
        int raw = ::pclose(pipe);
        // pclose returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
        // which WEXITSTATUS turns back into 2.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return r;
    }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, so the text is on file
        // before a command reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    fs::path tool, dir;
};

TEST_F(FwtoolSaveTest, InspectAndConvertASave) {
    // The file name supplies the slot checked below, save ID 2 and profile ID 1. In the text, ||
    // ends the main data and |ROOMDELIMITER| separates the levels, so a || inside a scene name has
    // to be written as *DOUBLEPIPE*.
    std::string file =
        Write("Moorglass_2_1.savj",
              R"(Json{"mainData":{"currentPlayerID":3,"previousSceneName":"a*DOUBLEPIPE*b"},)"
              R"("playerData":[{"playerID":3}]}||{"sceneNumber":2}|ROOMDELIMITER|{"sceneName":"x"})");
    Result inspect = Run("save inspect " + file);
    ASSERT_EQ(inspect.status, 0) << inspect.output;
    auto view = nlohmann::json::parse(inspect.output);
    EXPECT_EQ(view["format"], "Json");
    EXPECT_EQ(view["slot"]["saveID"], 2);
    EXPECT_EQ(view["slot"]["profileID"], 1);
    EXPECT_EQ(view["saveData"]["mainData"]["previousSceneName"], "a||b");
    // Index 1 is the record after the room delimiter.
    EXPECT_EQ(view["levels"][1]["sceneName"], "x");

    std::string out = (dir / "Moorglass_2_1.savx").string();
    Result convert = Run("save convert " + file + " --to xml " + out);
    ASSERT_EQ(convert.status, 0) << convert.output;
    Result again = Run("save inspect " + out);
    ASSERT_EQ(again.status, 0) << again.output;
    auto xmlView = nlohmann::json::parse(again.output);
    EXPECT_EQ(xmlView["format"], "XML");
    EXPECT_EQ(xmlView["saveData"], view["saveData"]);
    EXPECT_EQ(xmlView["levels"], view["levels"]);

    // To binary and back to JSON: the same records.
    std::string binary = (dir / "Moorglass_2_1.save").string();
    // Each conversion starts from the previous result, so a value lost at one step shows up
    // against the first view.
    convert = Run("save convert " + out + " --to binary " + binary);
    ASSERT_EQ(convert.status, 0) << convert.output;
    EXPECT_NE(convert.output.find("(Binary, "), std::string::npos) << convert.output;
    again = Run("save inspect " + binary);
    ASSERT_EQ(again.status, 0) << again.output;
    auto binaryView = nlohmann::json::parse(again.output);
    EXPECT_EQ(binaryView["format"], "Binary");
    EXPECT_EQ(binaryView["slot"]["extensionMatchesFormat"], true);
    EXPECT_EQ(binaryView["saveData"], view["saveData"]);
    EXPECT_EQ(binaryView["levels"], view["levels"]);
    std::string json = (dir / "back.savj").string();
    ASSERT_EQ(Run("save convert " + binary + " --to json " + json).status, 0);
    EXPECT_EQ(nlohmann::json::parse(Run("save inspect " + json).output)["levels"], view["levels"]);
}

TEST_F(FwtoolSaveTest, RefusalsExitNonZeroWithTheReason) {
    // The format tag is intact but the JSON breaks off after a colon, so the content cannot be
    // parsed.
    std::string broken = Write("broken.savj", "Json{\"mainData\":");
    Result r = Run("save inspect " + broken);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("neither a readable Json save nor options text"), std::string::npos) << r.output;

    // The target exists beforehand, so the check below shows that a refused conversion neither
    // truncates nor replaces it.
    std::string out = Write("existing.savx", "keep me");
    r = Run("save convert " + broken + " --to xml " + out);
    EXPECT_EQ(r.status, 1);
    std::ifstream kept(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");

    r = Run("save inspect " + (dir / "missing.save").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("no such file"), std::string::npos);
    // Usage errors exit with 2, unreadable files with 1. The input is broken here too, so a 2
    // shows that the unknown format is what gets reported.
    EXPECT_EQ(Run("save convert " + broken + " --to yaml " + out).status, 2);
    EXPECT_EQ(Run("save").status, 2);

    Result help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("fwtool save inspect <file>"), std::string::npos);
    EXPECT_NE(help.output.find("fwtool save convert <file> --to binary|json|xml <out>"), std::string::npos);
}

}  // namespace
