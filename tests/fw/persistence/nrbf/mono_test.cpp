// Checks the binary codec against .NET's own BinaryFormatter (mono's): a peer program with
// classes of the same names and fields, in another namespace and assembly, reads what we write
// and writes streams that we read. Skipped where mono and its C# compiler are not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fw/persistence/nrbf/reader.h"
#include "fw/persistence/nrbf/writer.h"
#include "test_records.h"

namespace {

using namespace fw::nrbf;
using namespace nrbf_test;
namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a dump the peer never wrote shows up as
// a failed comparison.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream closes when the function returns, so the peer can open the file straight afterwards.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// For the shell commands below; the path must not contain a single quote itself.
std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

// The same dump the peer writes: fields sorted by name, numbers as bit patterns, strings as hex.
void Dump(const Value& v, const TypeRef& t, std::string& out) {
    char buf[32];
    // Null is tested before the type is looked at, because the branches below dereference the
    // stored payload.
    if (v.IsNull()) {
        out += "null";
        return;
    }
    switch (t.Kind()) {
        case TypeKind::Bool:
            out += *v.Get<bool>() ? "b:1" : "b:0";
            return;
        case TypeKind::Int:
            out += "i:" + std::to_string(*v.Get<std::int32_t>());
            return;
        // An enum value is held as a 32-bit integer; only the prefix sets it apart from an Int.
        case TypeKind::Enum:
            out += "e:" + std::to_string(*v.Get<std::int32_t>());
            return;
        case TypeKind::Float: {
            // Bits rather than decimal text, so no rounding hides a difference: 1.25f gives
            // f:3FA00000, and -0.0f gives f:80000000 where 0.0f gives f:00000000.
            std::uint32_t u;
            std::memcpy(&u, v.Get<float>(), 4);
            std::snprintf(buf, sizeof buf, "f:%08X", u);
            out += buf;
            return;
        }
        case TypeKind::Double: {
            unsigned long long u;
            std::memcpy(&u, v.Get<double>(), 8);
            std::snprintf(buf, sizeof buf, "d:%016llX", u);
            out += buf;
            return;
        }
        case TypeKind::String:
            out += "s:";
            // The unsigned type matters: a negative char such as \xC3 would be sign-extended and
            // print as FFFFFFC3 instead of C3.
            for (unsigned char c : *v.Get<std::string>()) {
                std::snprintf(buf, sizeof buf, "%02X", c);
                out += buf;
            }
            return;
        case TypeKind::List:
        case TypeKind::Array: {
            out += "[";
            const ValueList& items = *v.Get<ValueList>();
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0) out += ",";
                Dump(items[i], t.Element(), out);
            }
            out += "]";
            return;
        }
        case TypeKind::Struct:
        case TypeKind::Class: {
            const Object& o = *v.Get<Object>();
            // Sorts indices, not members, because o.members[i] belongs to o.type->Members()[i] and
            // the two must stay paired. Script(7, "a") becomes {data=s:61,objectID=i:7}, although
            // the schema declares objectID first.
            std::vector<std::size_t> order(o.members.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return o.type->Members()[a].name < o.type->Members()[b].name;
            });
            out += "{";
            for (std::size_t k = 0; k < order.size(); ++k) {
                const MemberSchema& m = o.type->Members()[order[k]];
                if (k > 0) out += ",";
                out += m.name + "=";
                Dump(o.members[order[k]], m.type, out);
            }
            out += "}";
            return;
        }
    }
}

std::string Dump(const Value& v, const TypeRef& t) {
    std::string out;
    Dump(v, t, out);
    return out;
}

// The peer is compiled once for the suite and shared through the static members. SetUpTestSuite
// only records what happened; SetUp then turns that into a skip, a failure or a run for each test.
class NrbfMono : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Returning here leaves dir_ null and available_ false, which SetUp and TearDownTestSuite
        // both rely on.
        if (std::system("command -v mono >/dev/null 2>&1 && command -v mcs >/dev/null 2>&1") != 0) return;
        // The process id keeps test processes running at the same time out of each other's files.
        dir_ = new fs::path(fs::temp_directory_path() / ("fw_nrbf_mono_" + std::to_string(::getpid())));
        fs::create_directories(*dir_);
        fs::path source = fs::path(FW_SOURCE_DIR) / "tests/fw/persistence/nrbf/peer/PeerSaves.cs";
        // The output name gives the peer's assembly name, which our streams must name to be read.
        std::string cmd = "mcs -nologo -out:" + Quote(*dir_ / "PeerGame.exe") + " " + Quote(source) + " >" +
                          Quote(*dir_ / "mcs.log") + " 2>&1";
        compiled_ = std::system(cmd.c_str()) == 0;
        // Set even when compilation failed, so that a broken peer source fails the tests instead
        // of skipping them.
        available_ = true;
    }
    static void TearDownTestSuite() {
        if (dir_ != nullptr) {
            // With an error code, a failed removal doesn't throw out of the teardown.
            std::error_code ec;
            fs::remove_all(*dir_, ec);
            delete dir_;
            dir_ = nullptr;
        }
    }
    void SetUp() override {
        // Must come before the compiled_ check, whose failure message dereferences dir_.
        if (!available_)
            GTEST_SKIP() << "mono and mcs are not installed (scripts/install-deps.sh installs them)";
        ASSERT_TRUE(compiled_) << ReadFile(*dir_ / "mcs.log");
    }

    // Runs the peer; the output on failure.
    static std::string Peer(const std::string& args) {
        // The log is overwritten by each run. The arguments go into a shell command as they are,
        // so callers quote their paths.
        fs::path log = *dir_ / "peer.log";
        std::string cmd = "mono " + Quote(*dir_ / "PeerGame.exe") + " " + args + " >" + Quote(log) + " 2>&1";
        if (std::system(cmd.c_str()) == 0) return "";
        std::string out = ReadFile(log);
        // Never empty on failure, since callers take an empty string to mean success.
        return out.empty() ? "the peer failed" : out;
    }

    // The namespace and assembly written into our streams in place of the game's. ReadStream is
    // given no such names, only the schema and the root type.
    static const TypeNames& PeerNames() {
        static const TypeNames names{"Peer.Saves",
                                     "PeerGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"};
        return names;
    }

    static inline fs::path* dir_ = nullptr;
    static inline bool available_ = false;
    static inline bool compiled_ = false;
};

struct RoundTrip {
    const char* name;
    TypeRef root;
    Value value;
    bool untypedReadable;  // false where the peer's classes carry a field our records lack
};

// The value in each case must have the shape its root type describes, as both the writer and Dump
// walk the two together.
std::vector<RoundTrip> RoundTrips() {
    std::vector<RoundTrip> cases;
    cases.push_back({"save", TypeRef::Class("SaveData"), SampleSave(), false});
    cases.push_back({"every member type", TypeRef::Class("Everything"), SampleEverything(), true});
    // The root here is a list instead of a record, with a null element, a level without scripts
    // and one with 260.
    cases.push_back({"all levels as one list", TypeRef::ListOf(TypeRef::Class("LevelData")),
                     ValueList{Level(0, 0), Value(), Level(1, 2), Level(2, 260)}, true});
    return cases;
}

// One pass per case: write the value, let the peer load it, compare its dump with ours, then read
// back the two streams it wrote. A failed ASSERT ends the whole test, so later cases don't run.
TEST_F(NrbfMono, PeerReadsWhatWeWriteAndWeReadWhatItWritesBack) {
    for (const RoundTrip& c : RoundTrips()) {
        SCOPED_TRACE(c.name);
        Result<std::string> ours = WriteStream(TestSchema(), c.root, c.value, PeerNames());
        ASSERT_TRUE(ours.Ok()) << ours.error;
        WriteFile(*dir_ / "ours.bin", ours.value);
        // The arguments of echo are the input, then the typed stream, the untyped stream and the
        // dump it is to write.
        std::string failure = Peer("echo " + Quote(*dir_ / "ours.bin") + " " + Quote(*dir_ / "typed.bin") +
                                   " " + Quote(*dir_ / "untyped.bin") + " " + Quote(*dir_ / "dump.txt"));
        ASSERT_EQ(failure, "");
        // The peer saw every field as we wrote it.
        EXPECT_EQ(ReadFile(*dir_ / "dump.txt"), Dump(c.value, c.root));

        // And we read its own streams back, with and without member type information.
        Result<Value> typed = ReadStream(TestSchema(), c.root, ReadFile(*dir_ / "typed.bin"));
        ASSERT_TRUE(typed.Ok()) << typed.error;
        EXPECT_TRUE(Equal(typed.value, c.value)) << Dump(typed.value, c.root);
        Result<Value> untyped = ReadStream(TestSchema(), c.root, ReadFile(*dir_ / "untyped.bin"));
        // For the save, the typed stream has just been read in spite of the peer's extra field.
        // Without type information the reader must refuse it and name the member, and this branch
        // pins that message.
        if (c.untypedReadable) {
            ASSERT_TRUE(untyped.Ok()) << untyped.error;
            EXPECT_TRUE(Equal(untyped.value, c.value));
        } else {
            ASSERT_FALSE(untyped.Ok());
            EXPECT_NE(untyped.error.find("unknown member 'peerOnly' cannot be read"), std::string::npos)
                << untyped.error;
        }
    }
}

// The opposite direction: the values originate in the peer, so there is no C++ value to compare
// with and the peer's text dumps serve as the expected result.
TEST_F(NrbfMono, WeReadWhatThePeerBuildsItself) {
    ASSERT_EQ(Peer("sample " + Quote(*dir_)), "");
    // The names are also the file names: the sample command must leave a .bin and a .txt for each
    // in dir_.
    const std::pair<const char*, TypeRef> files[] = {
        {"save", TypeRef::Class("SaveData")},
        {"levels", TypeRef::ListOf(TypeRef::Class("LevelData"))},
        {"every", TypeRef::Class("Everything")},
    };
    for (const auto& [name, root] : files) {
        SCOPED_TRACE(name);
        Result<Value> v = ReadStream(TestSchema(), root, ReadFile(*dir_ / (std::string(name) + ".bin")));
        ASSERT_TRUE(v.Ok()) << v.error;
        EXPECT_EQ(Dump(v.value, root), ReadFile(*dir_ / (std::string(name) + ".txt")));
        // What we read, written by us, is read by the peer as the same graph.
        Result<std::string> ours = WriteStream(TestSchema(), root, v.value, PeerNames());
        ASSERT_TRUE(ours.Ok()) << ours.error;
        WriteFile(*dir_ / "again.bin", ours.value);
        // The peer insists on writing t.bin and u.bin too, but only its dump is compared here.
        ASSERT_EQ(Peer("echo " + Quote(*dir_ / "again.bin") + " " + Quote(*dir_ / "t.bin") + " " +
                       Quote(*dir_ / "u.bin") + " " + Quote(*dir_ / "again.txt")),
                  "");
        EXPECT_EQ(ReadFile(*dir_ / "again.txt"), ReadFile(*dir_ / (std::string(name) + ".txt")));
    }
}

}  // namespace
