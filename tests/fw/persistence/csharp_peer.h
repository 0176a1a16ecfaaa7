// What the mono interop tests share: C# types declared from the records' own member lists, so that
// .NET's serializers see exactly the records we write, the few file and shell helpers they use, and
// a fixture that builds a C# program over those types and runs it under mono.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "fw/persistence/level_records.h"
#include "fw/persistence/options_data.h"
#include "fw/persistence/record_fields.h"
#include "fw/persistence/save_data.h"

namespace fwtest {

// Declares C# types for a record and everything it holds, in member order: classes for
// reference-type records, structs for value types. For the BinaryFormatter the types are marked
// [Serializable] and nested class members start as new objects (it writes no member it lacks).
class CSharpDeclarer final : public fw::RecordVisitor {
  public:
    explicit CSharpDeclarer(bool forBinaryFormatter) : forBinaryFormatter_(forBinaryFormatter) {}

    void Declare(const fw::RecordType& type) {
        if (!declared_.insert(std::string(type.name)).second) return;
        std::string body;
        std::swap(body, current_);
        bool valueType = valueType_;
        valueType_ = type.isValueType;
        type.visitDefault(*this);
        std::string members;
        std::swap(members, current_);
        current_ = std::move(body);
        valueType_ = valueType;
        out_ += std::string(forBinaryFormatter_ ? "[Serializable] " : "") + "public " +
                (type.isValueType ? "struct " : "class ") + std::string(type.name) + " {\n" + members + "}\n";
    }
    std::string Source() const { return out_; }

    void Bool(std::string_view name, bool&) override { Member("bool", name); }
    void Int(std::string_view name, int&) override { Member("int", name); }
    void Float(std::string_view name, float&) override { Member("float", name); }
    void String(std::string_view name, std::string&) override { Member("string", name); }
    void Enum(std::string_view name, const fw::EnumRef& value) override {
        std::string type(value.table->typeName);
        if (declared_.insert(type).second) {
            out_ += "public enum " + type + " {";
            for (const auto& e : value.table->entries)
                out_ += " " + std::string(e.name) + " = " + std::to_string(e.value) + ",";
            out_ += " }\n";
        }
        Member(type, name);
    }
    void Record(std::string_view name, const fw::RecordRef& value) override {
        Declare(*value.type);
        std::string type(value.type->name);
        bool startsNew = forBinaryFormatter_ && !value.type->isValueType && !valueType_;
        Member(type, name, startsNew ? " = new " + type + "()" : "");
    }
    void List(std::string_view name, const fw::ListRef& value) override {
        Declare(*value.elementType);
        std::string type = "List<" + std::string(value.elementType->name) + ">";
        Member(type, name, valueType_ ? "" : " = new " + type + "()");
    }

  private:
    void Member(const std::string& type, std::string_view name, const std::string& init = "") {
        current_ += "    public " + type + " " + std::string(name) + init + ";\n";
    }
    bool forBinaryFormatter_;
    std::set<std::string> declared_;
    std::string out_, current_;
    bool valueType_ = false;
};

// Runs a shell command with its output sent to `log`; true when it exits 0.
inline bool Shell(const std::string& command, const std::string& log = "/dev/null") {
    return std::system((command + " >" + log + " 2>&1").c_str()) == 0;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A test that talks to .NET through a C# program of its own, built in a scratch folder that the
// test removes again. Without mono (mcs and mono) the test is skipped.
class CSharpPeerTest : public ::testing::Test {
  protected:
    // Compiles `head`, the C# mirror of the save, options and level records, then `tail` into
    // `exeName` with the extra `mcsOptions`. Call it from SetUp: a skip or a failed compile ends the
    // test there.
    void BuildPeer(bool forBinaryFormatter, const std::string& head, const std::string& tail,
                   const std::string& mcsOptions, const std::string& exeName) {
        if (!Shell("command -v mcs") || !Shell("command -v mono"))
            GTEST_SKIP() << "mono (mcs and mono) is not installed; scripts/install-deps.sh installs it";
        std::string tmpl = (std::filesystem::path(testing::TempDir()) / "fw-csharp-peer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        exe = dir / exeName;
        CSharpDeclarer declarer(forBinaryFormatter);
        declarer.Declare(fw::RecordTypeOf<fw::SaveData>());
        declarer.Declare(fw::RecordTypeOf<fw::OptionsData>());
        declarer.Declare(fw::RecordTypeOf<fw::SingleLevelData>());
        WriteAll(dir / "Records.cs", head + declarer.Source() + tail);
        ASSERT_TRUE(Shell("mcs " + mcsOptions + " -out:" + exe.string() + " " + (dir / "Records.cs").string(),
                          (dir / "mcs.log").string()))
            << ReadAll(dir / "mcs.log") << "\nthe C# mirror of the records did not compile:\n"
            << ReadAll(dir / "Records.cs");
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // Runs the program with `args`: "" when it succeeds, else what it printed.
    std::string Mono(const std::string& args) {
        if (Shell("mono " + exe.string() + " " + args, (dir / "mono.log").string())) return "";
        return "mono failed: " + ReadAll(dir / "mono.log");
    }

    std::filesystem::path dir;
    std::filesystem::path exe;
};

}  // namespace fwtest
