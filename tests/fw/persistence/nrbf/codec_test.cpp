/*
 * Checks the codec that turns schema-described values into .NET BinaryFormatter streams and back,
 * and the Base64 text around them. Sample values go through the writer and the reader together;
 * where the writer would not produce a stream, Bytes builds it record by record and ReadStream
 * gets it alone. Values are compared through Equal and failures by a part of their error text, so
 * rewording an error can fail a case here. The tests build their own values and need no order
 * among them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fw/persistence/nrbf/base64.h"
#include "fw/persistence/nrbf/reader.h"
#include "fw/persistence/nrbf/writer.h"
#include "test_records.h"

namespace {

using namespace fw::nrbf;
using namespace nrbf_test;

// Writes a stream for a test that needs one. It uses EXPECT because GoogleTest's ASSERT returns
// without a value and cannot stand in a function that returns a string; after a failed write the
// test goes on with whatever r.value holds.
std::string Write(const TypeRef& root, const Value& v, const TypeNames& names = {}) {
    Result<std::string> r = WriteStream(TestSchema(), root, v, names);
    EXPECT_TRUE(r.Ok()) << r.error;
    return r.value;
}

// Counts matches by searching again one character past the last hit, so overlapping ones count
// too: "aa" in "aaa" gives 2. A needle that holds zero bytes must be built with an explicit
// length.
std::size_t Occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// Hand-made streams for the cases a .NET writer produces but ours does not, and for hostile input.
struct Bytes {
    std::string s;
    // Keeps the low byte of v, so 0xFF and other values above 127 can be given as plain ints. Like
    // the other builders it returns *this, so that a stream reads as one chain in byte order.
    Bytes& u8(int v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& i32(std::int32_t v) {
        // Low byte first whatever the machine's byte order: 300 becomes 2C 01 00 00. The cast to
        // unsigned makes -1 come out as FF FF FF FF with no shifting of a negative number.
        for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * k)));
        return *this;
    }
    Bytes& text(std::string_view t) {
        // The format stores a length in groups of seven bits, with the top bit saying that more
        // follow. One byte therefore holds at most 127; a longer text here would be misread, and
        // such lengths have to be written with u8 calls.
        u8(static_cast<int>(t.size()));  // short names only
        s.append(t);
        return *this;
    }
    // Record 0 names object 1 as the root, with header id -1 and version 1.0; record 12 then
    // defines library 2, which the typed class records refer to. A readable stream built on it
    // gives its root object the id 1.
    Bytes& header() {
        return u8(0).i32(1).i32(-1).i32(1).i32(0).u8(12).i32(2).text("Other, Version=1.0.0.0");
    }
    // The typed description of ScriptData, as object `id`.
    Bytes& scriptClass(std::int32_t id, std::string_view name = "Elsewhere.Deep.ScriptData") {
        // Two members, an int and a string, both with their types given, then library 2. The
        // values are not included: the caller adds them in the same order, the int as four raw
        // bytes and the string as a record of its own (new, reference or null).
        return u8(5).i32(id).text(name).i32(2).text("objectID").text("data").u8(0).u8(1).u8(8).i32(2);
    }
};

TEST(NrbfCodec, RecordsRoundTripThroughTheSaveText) {
    struct Case {
        const char* name;
        TypeRef root;
        Value value;
    };
    std::vector<Case> cases;
    cases.push_back({"save", TypeRef::Class("SaveData"), SampleSave()});
    cases.push_back({"every member type", TypeRef::Class("Everything"), SampleEverything()});
    cases.push_back({"all levels as one list", TypeRef::ListOf(TypeRef::Class("LevelData")),
                     ValueList{Level(0, 0), Level(1, 3), Value(), Level(2, 300)}});
    cases.push_back({"empty list of levels", TypeRef::ListOf(TypeRef::Class("LevelData")), ValueList{}});
    cases.push_back(
        {"array root", TypeRef::ArrayOf(TypeRef::Class("ScriptData")), ValueList{Script(1, "x"), Value()}});
    cases.push_back({"null members", TypeRef::Class("SaveData"),
                     Make("SaveData", {{"mainData", Make("MainData", {})}, {"playerData", Value()}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::string> text = WriteText(TestSchema(), c.root, c.value);
        ASSERT_TRUE(text.Ok()) << text.error;
        EXPECT_EQ(
            text.value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
        Result<Value> back = ReadText(TestSchema(), c.root, text.value);
        ASSERT_TRUE(back.Ok()) << back.error;
        // A Null value-type member is written as its zero value, so compare with what was meant.
        Result<Value> again =
            ReadText(TestSchema(), c.root, WriteText(TestSchema(), c.root, back.value).value);
        ASSERT_TRUE(again.Ok()) << again.error;
        EXPECT_TRUE(Equal(back.value, again.value));
        // For the null members the input and the result differ by design, null against zero, so
        // there just the second pass can be compared. The name is compared as a std::string
        // because == on two char pointers compares addresses.
        if (c.name != std::string("null members")) {
            EXPECT_TRUE(Equal(back.value, c.value));
        }
    }
}

TEST(NrbfCodec, NullValueTypeMembersReadBackAsZeroAndNullReferencesAsNull) {
    // Only mainData is given, itself with no members set. An int or bool cannot be null in .NET,
    // so it comes back as 0 or false, while strings, lists and objects stay null; playerData, left
    // out here, is such a list.
    Value v = Make("SaveData", {{"mainData", Make("MainData", {})}});
    Result<Value> back =
        ReadStream(TestSchema(), TypeRef::Class("SaveData"), Write(TypeRef::Class("SaveData"), v));
    ASSERT_TRUE(back.Ok()) << back.error;
    const Object& main = *back.value.Get<Object>()->members[0].Get<Object>();
    EXPECT_EQ(*main.members[static_cast<std::size_t>(C("MainData").MemberIndex("currentPlayerID"))]
                   .Get<std::int32_t>(),
              0);
    EXPECT_EQ(*main.members[static_cast<std::size_t>(C("MainData").MemberIndex("isGivingItem"))].Get<bool>(),
              false);
    EXPECT_TRUE(
        main.members[static_cast<std::size_t>(C("MainData").MemberIndex("previousSceneName"))].IsNull());
    EXPECT_TRUE(
        main.members[static_cast<std::size_t>(C("MainData").MemberIndex("persistentScriptData"))].IsNull());
    EXPECT_TRUE(back.value.Get<Object>()->members[1].IsNull());
}

TEST(NrbfCodec, WriterLaysOutTheStreamAsDotNetDoes) {
    std::string s = Write(TypeRef::Class("SaveData"), SampleSave(), {"Game.Saves", "GameAsm"});
    // Header: root object 1, header id -1, version 1.0; then the library, then the root class.
    EXPECT_EQ(s.substr(0, 17), std::string("\0\1\0\0\0\xFF\xFF\xFF\xFF\1\0\0\0\0\0\0\0", 17));
    // One type byte, 4 for the id 2, 1 for the length 7 and 7 letters make 13, so the root class
    // begins at 17 + 13 = 30, the offset read next.
    EXPECT_EQ(s.substr(17, 13), std::string("\x0C\2\0\0\0\7GameAsm", 13));
    EXPECT_EQ(static_cast<unsigned char>(s[30]), 5u);
    EXPECT_EQ(s.back(), '\x0B');
    // Each class is described once; each distinct string is written once.
    EXPECT_EQ(Occurrences(s, std::string("Game.Saves.PlayerData\x09\0\0\0", 25)), 1u);
    EXPECT_EQ(Occurrences(s, "playerLocX"), 1u);
    EXPECT_EQ(Occurrences(s, "1:2|3:4"), 1u);
    EXPECT_EQ(Occurrences(s, "System.Collections.Generic.List`1[[Game.Saves.ScriptData, GameAsm]]"),
              3u);  // two member types, one list
    EXPECT_EQ(Occurrences(s, "System.Collections.Generic.List`1[[Game.Saves.PlayerData, GameAsm]]"),
              2u);  // member type, then the list
    // A run of 300 nulls is one multiple-null record.
    std::string e = Write(TypeRef::Class("Everything"), SampleEverything());
    // Record 14 carries its count in four bytes, low byte first: 26 01 00 00 is 0x126 = 294. A
    // one-byte count, as in record 13, ends at 255 and could not hold it.
    EXPECT_EQ(Occurrences(e, std::string("\x0E\x26\x01\0\0", 5)), 1u);  // 294 nulls after element 5
}

TEST(NrbfCodec, ReaderMatchesTypesBySimpleNameAndMembersByName) {
    // Another writer's names and member order, a member the reader does not know, and one it lacks.
    Schema writerSchema;
    writerSchema.AddClass(
        "ScriptData",
        {{"extra", TypeRef::Double()}, {"data", TypeRef::String()}, {"objectID", TypeRef::Int()}});
    writerSchema.AddClass("LevelData", {{"allScriptData", TypeRef::ListOf(TypeRef::Class("ScriptData"))},
                                        {"unknownList", TypeRef::ListOf(TypeRef::String())},
                                        {"sceneName", TypeRef::String()}});
    const ClassSchema& script = *writerSchema.Find("ScriptData");
    const ClassSchema& level = *writerSchema.Find("LevelData");
    Object s = MakeObject(script);
    // Values follow the writer's own member order: extra, data, objectID. If the reader went by
    // position, 2.5 would land in another member.
    s.members = {Value(2.5), Value("data"), Value(std::int32_t{42})};
    Object l = MakeObject(level);
    l.members = {Value(ValueList{Value(s), Value()}), Value(ValueList{"x"}), Value("Dock")};
    // The names are those of a nested class in another namespace and a library with a version: of
    // the full name the reader may rely on just the last part, ScriptData or LevelData.
    Result<std::string> bytes = WriteStream(writerSchema, TypeRef::Class("LevelData"), Value(l),
                                            {"Far.Away+Nested", "Somebody, Version=9.9.9.9"});
    ASSERT_TRUE(bytes.Ok()) << bytes.error;

    Result<Value> back = ReadStream(TestSchema(), TypeRef::Class("LevelData"), bytes.value);
    ASSERT_TRUE(back.Ok()) << back.error;
    // The members extra and unknownList have to be read through, to find where the next member
    // starts, and then dropped.
    Value expected =
        Make("LevelData", {{"allScriptData", ValueList{Script(42, "data"), Value()}}, {"sceneName", "Dock"}});
    EXPECT_TRUE(Equal(back.value, expected));
}

// The first case lists data before objectID and gives no types: the schema has to tell the reader
// that data is a string record and that objectID is four raw bytes, here 9.
TEST(NrbfCodec, ReaderReadsWhatOnlyDotNetWrites) {
    struct Case {
        const char* name;
        std::string stream;
        TypeRef root;
        Value expected;
    };
    // In the list case the array has 4 slots and _size is 2: one object in place, one reference
    // forward to object 5, and a run of 2 nulls. The nulls are spare capacity and must not become
    // elements. Object 5 comes after the array, takes its description from object 4 and its text
    // from string 6.
    std::vector<Case> cases;
    // Members without type information: primitives raw, their types from the schema.
    cases.push_back({"class without member types",
                     Bytes()
                         .header()
                         .u8(3)
                         .i32(1)
                         .text("X.ScriptData")
                         .i32(2)
                         .text("data")
                         .text("objectID")
                         .i32(2)
                         .u8(6)
                         .i32(3)
                         .text("hi")
                         .i32(9)
                         .u8(11)
                         .s,
                     TypeRef::Class("ScriptData"), Script(9, "hi")});
    // A list with spare capacity (trailing nulls), the library record just before its first use, a
    // string shared by reference, and a second object reusing the first one's description.
    cases.push_back({"list with capacity and shared strings",
                     Bytes()
                         .header()
                         .u8(4)
                         .i32(1)
                         .text("System.Collections.Generic.List`1[[A.ScriptData, B]]")
                         .i32(3)
                         .text("_items")
                         .text("_size")
                         .text("_version")
                         .u8(4)
                         .u8(0)
                         .u8(0)
                         .text("A.ScriptData[]")
                         .i32(2)
                         .u8(8)
                         .u8(8)
                         .u8(9)
                         .i32(3)
                         .i32(2)
                         .i32(7)
                         .u8(7)
                         .i32(3)
                         .u8(0)
                         .i32(1)
                         .i32(4)
                         .u8(4)
                         .text("A.ScriptData")
                         .i32(2)
                         .u8(12)
                         .i32(20)
                         .text("C")  // a library may stand before any record
                         .scriptClass(4)
                         .i32(1)
                         .u8(6)
                         .i32(6)
                         .text("same")
                         .u8(9)
                         .i32(5)
                         .u8(13)
                         .u8(2)
                         .u8(1)
                         .i32(5)
                         .i32(4)
                         .i32(2)
                         .u8(9)
                         .i32(6)
                         .u8(11)
                         .s,
                     TypeRef::ListOf(TypeRef::Class("ScriptData")),
                     ValueList{Script(1, "same"), Script(2, "same")}});
    // An empty list: its element array has no elements.
    cases.push_back({"empty list",
                     Bytes()
                         .header()
                         .u8(5)
                         .i32(1)
                         .text("A.SaveData")
                         .i32(2)
                         .text("mainData")
                         .text("playerData")
                         .u8(4)
                         .u8(3)
                         .text("A.MainData")
                         .i32(2)
                         .text("System.Collections.Generic.List`1[[A.PlayerData, B]]")
                         .i32(2)
                         .u8(10)
                         .u8(9)
                         .i32(3)
                         .u8(4)
                         .i32(3)
                         .text("System.Collections.Generic.List`1[[A.PlayerData, B]]")
                         .i32(3)
                         .text("_items")
                         .text("_size")
                         .text("_version")
                         .u8(4)
                         .u8(0)
                         .u8(0)
                         .text("A.PlayerData[]")
                         .i32(2)
                         .u8(8)
                         .u8(8)
                         .u8(9)
                         .i32(4)
                         .i32(0)
                         .i32(0)
                         .u8(7)
                         .i32(4)
                         .u8(0)
                         .i32(1)
                         .i32(0)
                         .u8(4)
                         .text("A.PlayerData")
                         .i32(2)
                         .u8(11)
                         .s,
                     TypeRef::Class("SaveData"), Make("SaveData", {{"playerData", ValueList{}}})});
    // A string that is not valid UTF-8 reads with replacement characters.
    cases.push_back({"invalid UTF-8",
                     Bytes()
                         .header()
                         .scriptClass(1)
                         .i32(1)
                         .u8(6)
                         .i32(3)
                         .text("a\xFF"
                               "b\xC3")
                         .u8(11)
                         .s,
                     TypeRef::Class("ScriptData"),
                     Script(1,
                            "a\xEF\xBF\xBD"
                            "b\xEF\xBF\xBD")});
    // A primitive given with its type, in an object array.
    cases.push_back({"object array of strings",
                     Bytes().header().u8(16).i32(1).i32(2).u8(6).i32(2).text("p").u8(10).u8(11).s,
                     TypeRef::ArrayOf(TypeRef::String()), ValueList{"p", Value()}});
    // In the invalid UTF-8 case each bad byte, a lone FF and a C3 with nothing after it, becomes
    // EF BF BD, the replacement character U+FFFD, while the letters a and b stay.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<Value> r = ReadStream(TestSchema(), c.root, c.stream);
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_TRUE(Equal(r.value, c.expected));
    }
}

TEST(NrbfCodec, ReaderRejectsWhatItDoesNotKnow) {
    struct Case {
        const char* name;
        std::string stream;
        std::string message;  // a part of the expected error
    };
    const std::string list = "System.Collections.Generic.List`1[[A.ScriptData, B]]";
    // A declared size is not to be believed before the data is there: a million array elements
    // with one byte left end in an error, and so does a string with the length bytes FF FF 7F,
    // which is 2097151. A length of more than five bytes is malformed, because five groups of
    // seven bits already cover 32 bits.
    std::vector<Case> cases = {
        {"no header", Bytes().u8(5).s, "does not start with a serialisation header"},
        {"other version", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).s, "version 2.0"},
        {"unknown record type", Bytes().header().u8(0xFF).s, "record of type 255"},
        {"remoting call", Bytes().header().u8(21).s, "record of type 21"},
        {"unknown class", Bytes().header().u8(5).i32(1).text("Evil.Payload").i32(0).i32(2).u8(11).s,
         "'Evil.Payload' is not a known record type"},
        {"generic class", Bytes().header().u8(5).i32(1).text("A.ScriptData`1[[X]]").i32(0).i32(2).u8(11).s,
         "not a known record type"},
        {"other system class",
         Bytes().header().u8(4).i32(1).text("System.Collections.Hashtable").i32(0).u8(11).s,
         "'System.Collections.Hashtable' is not supported"},
        {"list of unknown elements",
         Bytes().header().u8(4).i32(1).text("System.Collections.Generic.List`1[[A.Evil, B]]").i32(0).u8(11).s,
         "'A.Evil' is not a known record type"},
        {"member of the wrong type",
         Bytes()
             .header()
             .u8(5)
             .i32(1)
             .text("A.ScriptData")
             .i32(1)
             .text("objectID")
             .u8(1)
             .i32(2)
             .u8(10)
             .u8(11)
             .s,
         "'objectID' of 'A.ScriptData' is not of the type int"},
        {"value of the wrong type",
         Bytes().header().scriptClass(1).i32(1).u8(9).i32(2).u8(1).i32(2).i32(1).i32(3).u8(10).u8(11).s,
         "ScriptData.data: expected string, found an object of type"},
        {"root of another type", Bytes().header().scriptClass(1).i32(1).u8(10).u8(11).s,
         "expected LevelData, found an object of type 'Elsewhere.Deep.ScriptData'"},
        {"unknown member without types",
         Bytes().header().u8(3).i32(1).text("A.ScriptData").i32(1).text("mystery").i32(2).u8(11).s,
         "unknown member 'mystery' cannot be read"},
        {"undefined library", Bytes().u8(0).i32(1).i32(-1).i32(1).i32(0).scriptClass(1).s, "library 2"},
        {"dangling reference", Bytes().header().scriptClass(1).i32(1).u8(9).i32(77).u8(11).s, "object 77"},
        {"duplicate id", Bytes().header().scriptClass(1).i32(1).u8(6).i32(1).text("x").u8(11).s,
         "defined twice"},
        {"self-containing object",
         Bytes()
             .header()
             .u8(5)
             .i32(1)
             .text("A.LevelData")
             .i32(1)
             .text("allScriptData")
             .u8(3)
             .text(list)
             .i32(2)
             .u8(9)
             .i32(1)
             .u8(11)
             .s,
         "LevelData.allScriptData: an object contains itself"},
        {"list containing itself",
         Bytes()
             .header()
             .u8(4)
             .i32(1)
             .text(list)
             .i32(3)
             .text("_items")
             .text("_size")
             .text("_version")
             .u8(5)
             .u8(0)
             .u8(0)
             .u8(8)
             .u8(8)
             .u8(9)
             .i32(1)
             .i32(1)
             .i32(0)
             .u8(11)
             .s,
         "an object contains itself"},
        {"list larger than its array",
         Bytes()
             .header()
             .u8(4)
             .i32(1)
             .text(list)
             .i32(3)
             .text("_items")
             .text("_size")
             .text("_version")
             .u8(4)
             .u8(0)
             .u8(0)
             .text("A.ScriptData[]")
             .i32(2)
             .u8(8)
             .u8(8)
             .u8(9)
             .i32(2)
             .i32(5)
             .i32(0)
             .u8(7)
             .i32(2)
             .u8(0)
             .i32(1)
             .i32(1)
             .u8(4)
             .text("A.ScriptData")
             .i32(2)
             .u8(10)
             .u8(11)
             .s,
         "a list of 5 elements has an array of only 1"},
        {"null run longer than its array", Bytes().header().u8(17).i32(1).i32(3).u8(14).i32(4).u8(11).s,
         "4 nulls does not fit"},
        {"null run outside an array", Bytes().header().scriptClass(1).i32(1).u8(13).u8(2).u8(11).s,
         "outside an array"},
        {"negative array length", Bytes().header().u8(15).i32(1).i32(-1).u8(8).u8(11).s,
         "negative array length"},
        {"array longer than the stream", Bytes().header().u8(15).i32(1).i32(1000000).u8(8).u8(11).s,
         "ends in the middle"},
        {"string longer than the stream", Bytes().header().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0x7F).s,
         "ends in the middle of a string"},
        {"malformed length",
         Bytes().header().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(1).s, "malformed"},
        {"two-dimensional array",
         Bytes().header().u8(7).i32(1).u8(2).i32(2).i32(1).i32(1).u8(0).u8(8).i32(0).u8(11).s,
         "single-dimensional"},
        {"enumeration of another size",
         Bytes().header().u8(5).i32(-1).text("A.StartMethod").i32(1).text("value__").u8(0).u8(9).i32(2).s,
         "one Int32 'value__'"},
        {"bytes after the end", Bytes().header().scriptClass(1).i32(1).u8(10).u8(11).u8(0).s, "bytes follow"},
        {"object id 0", Bytes().header().u8(6).i32(0).text("x").u8(11).s, "id 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root type is picked from the case's name: a name containing "list" is read as a list
        // of ScriptData, and others as ScriptData itself unless named here or below. Renaming a
        // case can therefore change what it tests.
        TypeRef root = std::string(c.name) == "root of another type" ? TypeRef::Class("LevelData")
                       : std::string(c.name).find("list") != std::string::npos
                           ? TypeRef::ListOf(TypeRef::Class("ScriptData"))
                           : TypeRef::Class("ScriptData");
        // LevelData is needed so that the reader gets past the root type and finds the loop:
        // allScriptData refers to object 1, which is the level itself.
        if (std::string(c.name) == "self-containing object") root = TypeRef::Class("LevelData");
        if (std::string(c.name) == "null run longer than its array")
            root = TypeRef::ArrayOf(TypeRef::String());
        Result<Value> r = ReadStream(TestSchema(), root, c.stream);
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(NrbfCodec, ReaderEnforcesItsLimits) {
    std::string save = Write(TypeRef::Class("SaveData"), SampleSave());
    struct Case {
        const char* name;
        ReadLimits limits;
        std::string message;
    };
    // Starts from the default limits and changes one, so that a refusal comes from the limit under
    // test. The generic lambda lets each row set a different field.
    auto with = [](auto set) {
        ReadLimits l;
        set(l);
        return l;
    };
    std::vector<Case> cases = {
        {"depth", with([](ReadLimits& l) { l.maxDepth = 3; }), "nested deeper than 3"},
        {"values", with([](ReadLimits& l) { l.maxValues = 50; }), "more values than allowed"},
        {"text", with([](ReadLimits& l) { l.maxTextBytes = 100; }), "more text than allowed"},
        {"slots", with([](ReadLimits& l) { l.maxSlots = 20; }), "than allowed"},
        {"string", with([](ReadLimits& l) { l.maxStringBytes = 10; }), "string of"},
        {"names", with([](ReadLimits& l) { l.maxNameBytes = 8; }), "name of"},
        {"members", with([](ReadLimits& l) { l.maxMembers = 3; }), "member count of"},
        {"stream", with([](ReadLimits& l) { l.maxStreamBytes = 100; }), "larger than allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<Value> r = ReadStream(TestSchema(), TypeRef::Class("SaveData"), save, c.limits);
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
    // A string referred to many times counts once per use.
    Bytes shared;
    // An array of 1000 strings, with the first one defined as object 2, 100 bytes long, and the
    // other 999 given as references to it. The stream takes just over 5000 bytes but spells out
    // 100 * 1000 = 100000 bytes of text, above the 50000 allowed.
    shared.header().u8(17).i32(1).i32(1000).u8(6).i32(2).text(std::string(100, 's'));
    for (int i = 1; i < 1000; ++i) shared.u8(9).i32(2);
    shared.u8(11);
    ReadLimits small;
    small.maxTextBytes = 50000;
    Result<Value> r = ReadStream(TestSchema(), TypeRef::ArrayOf(TypeRef::String()), shared.s, small);
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.error.find("more text than allowed"), std::string::npos) << r.error;
    // Under the default limits the same stream is read, which shows that the limit and not the
    // stream caused the refusal.
    EXPECT_TRUE(ReadStream(TestSchema(), TypeRef::ArrayOf(TypeRef::String()), shared.s).Ok());
}

TEST(NrbfCodec, EveryTruncationAndByteFlipIsHandled) {
    std::string s = Write(TypeRef::Class("Everything"), SampleEverything());
    // The length kept, n, stops short of the full size, and a shorter prefix lacks at least the
    // closing record, so none may be accepted. Lengths up to 2000 are tried one by one, then one
    // in 97.
    for (std::size_t n = 0; n < s.size(); n += (n < 2000 ? 1 : 97)) {
        Result<Value> r = ReadStream(TestSchema(), TypeRef::Class("Everything"), s.substr(0, n));
        ASSERT_FALSE(r.Ok()) << "a stream cut at " << n << " bytes was accepted";
    }
    std::string save = Write(TypeRef::Class("SaveData"), SampleSave());
    // No particular result is expected: a flip inside a string or number can leave a valid stream
    // with another value, so the test asks just that the read returns.
    for (std::size_t i = 0; i < save.size(); ++i) {
        // Flips the lowest bit, the highest bit, then all eight: a count of 2 becomes 3, 130 or
        // 253. Each try starts from a fresh copy, so a single byte differs.
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string bad = save;
            bad[i] = static_cast<char>(bad[i] ^ flip);
            (void)ReadStream(TestSchema(), TypeRef::Class("SaveData"), bad);  // must not crash or hang
        }
    }
}

TEST(NrbfCodec, WriterRejectsValuesThatDoNotFitTheSchema) {
    Value wrongType = SampleSave();
    // The first member of the save is mainData and its first is currentPlayerID, an int, which now
    // holds a string. The expected message names that member, so a reordering of MainData breaks
    // this line.
    wrongType.Get<Object>()->members[0].Get<Object>()->members[0] = Value("two");
    Value wrongObject = Make("SaveData", {{"mainData", Script(1, "x")}});
    Value wrongCount = Make("SaveData", {});
    // Make gives an object with a slot for each member of the class, so one is removed to get 1
    // where SaveData declares 2.
    wrongCount.Get<Object>()->members.pop_back();
    Value wrongElement = Make("SaveData", {{"playerData", ValueList{Value(std::int32_t{3})}}});
    struct Case {
        const char* name;
        Value value;
        std::string message;
    } cases[] = {
        {"alternative", wrongType, "MainData.currentPlayerID: holds a string where int is declared"},
        {"object type", wrongObject, "'ScriptData' stands where 'MainData' is declared"},
        {"member count", wrongCount, "holds 1 members where 2 are declared"},
        {"list element", wrongElement, "[0] holds a int where PlayerData is declared"},
        {"null root", Value(), "root value is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::string> r = WriteStream(TestSchema(), TypeRef::Class("SaveData"), c.value);
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(NrbfCodec, SchemaValidationNamesTheProblem) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below may not capture anything; each gets an
        // empty schema and breaks one rule in it.
        void (*build)(Schema&);
        std::string message;
    } cases[] = {
        {"duplicate type", [](Schema& s) { s.AddClass("A", {}), s.AddStruct("A", {}); },
         "'A' is declared twice"},
        {"duplicate member",
         [](Schema& s) {
             s.AddClass("A", {{"x", TypeRef::Int()}, {"x", TypeRef::Bool()}});
         },
         "'x' of 'A' is declared twice"},
        {"undeclared type",
         [](Schema& s) {
             // AddClass accepts a member whose type is not declared, and the gap shows when
             // Validate looks the name up, so Validate has to run after the last type is added.
             s.AddClass("A", {{"b", TypeRef::Class("B")}});
         },
         "'B' is not declared"},
        {"wrong kind",
         [](Schema& s) {
             s.AddEnum("B"), s.AddClass("A", {{"b", TypeRef::Struct("B")}});
         },
         "another kind"},
        {"enum list",
         [](Schema& s) {
             s.AddEnum("B"), s.AddClass("A", {{"b", TypeRef::ListOf(TypeRef::Enum("B"))}});
         },
         "enumeration 'B' is not supported"},
        {"nested list",
         [](Schema& s) {
             s.AddClass("A", {{"b", TypeRef::ListOf(TypeRef::ListOf(TypeRef::Int()))}});
         },
         "nested lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Schema s;
        c.build(s);
        EXPECT_NE(s.Validate().find(c.message), std::string::npos) << s.Validate();
    }
    EXPECT_EQ(TestSchema().Validate(), "");
    EXPECT_NE(TestSchema().ValidateRoot(TypeRef::Struct("Vec3")).find("root must be"), std::string::npos);
}

TEST(NrbfBase64, EncodesAndDecodesTheStandardForm) {
    // Three bytes make four letters; one byte over gives two letters and two padding signs, two
    // give three letters and one sign. The last row needs the slash letter: FF FE 00 splits into
    // 63, 63, 56 and 0, written as two slashes, 4 and A.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFF\xFE\x00", 3), std::string("//4A")}};
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(EncodeBase64(plain), coded);
        Result<std::string> d = DecodeBase64(coded);
        ASSERT_TRUE(d.Ok()) << d.error;
        EXPECT_EQ(d.value, plain);
    }
    std::string all;
    // Covers all 256 byte values; 256 = 85 * 3 + 1, so the text also ends in two padding signs.
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(DecodeBase64(EncodeBase64(all)).value, all);
    EXPECT_EQ(DecodeBase64(" Zm9v\r\nYmE ").value, "fooba");  // white space and missing padding
    // Z and Zm9vY leave one letter over, which has 6 bits and cannot fill a byte. The others put
    // data or a further sign after the padding, are padding alone, or hold a character outside the
    // alphabet, such as the bar that divides a save text.
    for (const char* bad : {"Zm9v|", "Z", "Zm9vY", "Zg==Zg==", "Zg===", "=", "Zm9*"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DecodeBase64(bad).Ok());
    }
}

}  // namespace
