// Record shapes for the binary codec tests, mirroring the save records: a save made of a main
// record and a list of player records, level records with lists of script records, plus one
// record that carries every other member type the codec supports.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fw/persistence/nrbf/schema.h"
#include "fw/persistence/nrbf/value.h"

namespace nrbf_test {

using fw::nrbf::Object;
using fw::nrbf::Schema;
using fw::nrbf::TypeRef;
using fw::nrbf::Value;
using fw::nrbf::ValueList;

// Built on first use and never deleted, so the class schemas that objects point to through their
// type stay valid until the process ends.
inline const Schema& TestSchema() {
    static const Schema* schema = [] {
        auto* s = new Schema();
        s->AddEnum("StartMethod");
        // Member names here have to match the peer's fields, since they appear in the dumps that
        // are compared as text. Declaration order doesn't affect those dumps, because Dump sorts
        // by name.
        s->AddStruct("Vec3", {{"x", TypeRef::Float()}, {"y", TypeRef::Float()}, {"z", TypeRef::Float()}});
        s->AddClass("ScriptData", {{"objectID", TypeRef::Int()}, {"data", TypeRef::String()}});
        // Record types refer to each other by name, and nest: a level holds a list of ScriptData,
        // as do MainData and PlayerData.
        s->AddClass("LevelData", {{"allScriptData", TypeRef::ListOf(TypeRef::Class("ScriptData"))},
                                  {"sceneNumber", TypeRef::Int()},
                                  {"sceneName", TypeRef::String()},
                                  {"navMesh", TypeRef::Int()},
                                  {"activeLists", TypeRef::String()},
                                  {"localVariablesData", TypeRef::String()}});
        s->AddClass("MainData", {{"currentPlayerID", TypeRef::Int()},
                                 {"timeScale", TypeRef::Float()},
                                 {"previousSceneName", TypeRef::String()},
                                 {"runtimeVariablesData", TypeRef::String()},
                                 {"isGivingItem", TypeRef::Bool()},
                                 {"cursorIsOff", TypeRef::Bool()},
                                 {"musicTimeSamples", TypeRef::Int()},
                                 {"persistentScriptData", TypeRef::ListOf(TypeRef::Class("ScriptData"))}});
        s->AddClass("PlayerData", {{"playerID", TypeRef::Int()},
                                   {"currentScene", TypeRef::Int()},
                                   {"currentSceneName", TypeRef::String()},
                                   {"playerLocX", TypeRef::Float()},
                                   {"playerLocY", TypeRef::Float()},
                                   {"inventoryData", TypeRef::String()},
                                   {"playerScriptData", TypeRef::ListOf(TypeRef::Class("ScriptData"))},
                                   {"tempPlayerStart", TypeRef::Int()},
                                   {"tempTeleportPlayerStartMethod", TypeRef::Enum("StartMethod")}});
        s->AddClass("SaveData", {{"mainData", TypeRef::Class("MainData")},
                                 {"playerData", TypeRef::ListOf(TypeRef::Class("PlayerData"))}});
        // SampleEverything sets all of these but nothing and noLevel, which keep what MakeObject
        // gives them. A new member type needs a field here, one in the peer's class and a value in
        // that sample.
        s->AddClass("Everything", {{"flag", TypeRef::Bool()},
                                   {"number", TypeRef::Int()},
                                   {"ratio", TypeRef::Float()},
                                   {"precise", TypeRef::Double()},
                                   {"text", TypeRef::String()},
                                   {"nothing", TypeRef::String()},
                                   {"ints", TypeRef::ListOf(TypeRef::Int())},
                                   {"texts", TypeRef::ListOf(TypeRef::String())},
                                   {"intArray", TypeRef::ArrayOf(TypeRef::Int())},
                                   {"textArray", TypeRef::ArrayOf(TypeRef::String())},
                                   {"floatArray", TypeRef::ArrayOf(TypeRef::Float())},
                                   {"doubleList", TypeRef::ListOf(TypeRef::Double())},
                                   {"flags", TypeRef::ArrayOf(TypeRef::Bool())},
                                   {"where", TypeRef::Struct("Vec3")},
                                   {"path", TypeRef::ListOf(TypeRef::Struct("Vec3"))},
                                   {"method", TypeRef::Enum("StartMethod")},
                                   {"other", TypeRef::Enum("StartMethod")},
                                   {"scripts", TypeRef::ArrayOf(TypeRef::Class("ScriptData"))},
                                   {"sparse", TypeRef::ListOf(TypeRef::Class("ScriptData"))},
                                   {"level", TypeRef::Class("LevelData")},
                                   {"noLevel", TypeRef::Class("LevelData")}});
        return s;
    }();
    return *schema;
}

// The name must be registered in TestSchema, as the result of Find is dereferenced directly. The
// reference stays valid because the schema is never destroyed.
inline const fw::nrbf::ClassSchema& C(const char* name) {
    return *TestSchema().Find(name);
}

// Builds a record from name and value pairs. MakeObject lays out all the members first, so the
// pairs may come in any order and leave some out; if a name is repeated, the last value wins. Each
// name must be a member of the type, and each value must already hold the C++ type its member
// expects, because nothing is converted here.
inline Object Make(const char* type, std::initializer_list<std::pair<const char*, Value>> members) {
    Object o = fw::nrbf::MakeObject(C(type));
    for (const auto& [name, value] : members)
        o.members[static_cast<std::size_t>(o.type->MemberIndex(name))] = value;
    return o;
}

// An empty text gives an empty string, which is not the same as a null one; a null is written as
// Value().
inline Value Script(std::int32_t id, std::string data) {
    return Make("ScriptData", {{"objectID", id}, {"data", std::move(data)}});
}

// The float parameters convert integer arguments, so Vec(1, 2, 3) stores floats, as the schema of
// Vec3 requires.
inline Value Vec(float x, float y, float z) {
    return Make("Vec3", {{"x", x}, {"y", y}, {"z", z}});
}

// A level with `scripts` script records whose texts repeat (so strings are shared) and grow.
inline Value Level(std::int32_t number, int scripts) {
    // With zero scripts the list is empty but not null, and the two are dumped differently, as []
    // and null.
    ValueList list;
    // Every third text is the same string and the others are unique: i = 0, 1, 2, 3 gives
    // "1:0:True|", "obj1:7", "obj2:14", "1:0:True|". With 260 scripts, 87 of them share that text.
    for (int i = 0; i < scripts; ++i)
        list.push_back(Script(1000 + i, i % 3 == 0
                                            ? std::string("1:0:True|")
                                            : "obj" + std::to_string(i) + ":" + std::to_string(i * 7)));
    // The last literal is split before its final "e" because e is a hex digit and would otherwise
    // be taken as part of the \x9F escape. Its two-byte UTF-8 characters check that text isn't
    // handled as plain ASCII.
    return Make("LevelData", {{"allScriptData", std::move(list)},
                              {"sceneNumber", number},
                              {"sceneName", "Scene " + std::to_string(number)},
                              {"navMesh", number * 3},
                              {"activeLists", std::string("")},
                              {"localVariablesData", std::string("0:1|1:Gr\xC3\xBC\xC3\x9F"
                                                                 "e")}});
}

inline Value SampleSave() {
    std::string vars;
    // Gives "0:0|1:1|2:4|" and so on up to "39:1521|", a longer text with the separators repeated
    // throughout.
    for (int i = 0; i < 40; ++i) vars += std::to_string(i) + ":" + std::to_string(i * i) + "|";
    // The limits are deliberate: the smallest 32-bit integer, a three-byte UTF-8 character and a
    // script whose text is empty.
    Value main = Make("MainData", {{"currentPlayerID", 2},
                                   {"timeScale", 1.25f},
                                   {"previousSceneName", "Harbour||Gate *PIPE* \xE2\x9C\x93"},
                                   {"runtimeVariablesData", vars},
                                   {"isGivingItem", true},
                                   {"cursorIsOff", false},
                                   {"musicTimeSamples", std::numeric_limits<std::int32_t>::min()},
                                   {"persistentScriptData", ValueList{Script(7, "a"), Script(8, "")}}});
    ValueList players;
    // Player p gets p scripts, so the lists have 0, 1 and 2 entries, with ids 10 for player 1 and
    // 20 and 21 for player 2.
    for (int p = 0; p < 3; ++p) {
        ValueList scripts;
        for (int i = 0; i < p; ++i) scripts.push_back(Script(p * 10 + i, "player data " + std::to_string(i)));
        // Player 0 carries the edge cases: scene -1, an empty scene name, and a playerLocX of -3.5
        // * 0, which is negative zero. 1e-40f is below the smallest normal float, so it survives
        // only if denormals are kept bit for bit.
        players.push_back(
            Make("PlayerData", {{"playerID", p},
                                {"currentScene", p == 0 ? -1 : p},
                                {"currentSceneName", p == 0 ? std::string("") : "Scene " + std::to_string(p)},
                                {"playerLocX", -3.5f * static_cast<float>(p)},
                                {"playerLocY", 1e-40f},
                                {"inventoryData", "1:2|3:4"},
                                {"playerScriptData", std::move(scripts)},
                                {"tempPlayerStart", p - 1},
                                {"tempTeleportPlayerStartMethod", static_cast<std::int32_t>(p)}}));
    }
    return Make("SaveData", {{"mainData", std::move(main)}, {"playerData", std::move(players)}});
}

// Every supported member type, with edge values: null strings and references, empty and long
// strings, shared strings, a run of more than 255 nulls, structs inline and in a list.
inline Value SampleEverything() {
    // All 300 entries start out null. Filling index 5 leaves a run of 5 nulls before it and one of
    // 294 after it, more than a one-byte count can hold.
    ValueList sparse(300);
    sparse[5] = Script(5, "five");
    ValueList ints;
    // The largest product is 199 * 1000003 = 199000597, which still fits in 32 bits, and most of
    // the values use more than two bytes, so a wrong byte order would show.
    for (int i = 0; i < 200; ++i) ints.emplace_back(std::int32_t{i * 1000003});
    // Lengths are chosen around the format's string prefix, which holds 7 bits of length per byte:
    // the 200 y's need two prefix bytes, and text, at 20000 + 4 = 20004 bytes, needs three. The
    // last character of text takes four bytes in UTF-8 and two UTF-16 units in .NET. The string
    // "one" occurs twice in texts and again in scripts, so sharing crosses from a list into a
    // record. The -7 in other checks that an enum keeps its sign.
    return Make("Everything", {{"flag", true},
                               {"number", std::numeric_limits<std::int32_t>::max()},
                               {"ratio", -0.0f},
                               {"precise", 6.02214076e23},
                               {"text", std::string(20000, 'x') + "\xF0\x9D\x84\x9E"},
                               {"ints", std::move(ints)},
                               {"texts", ValueList{"one", "", Value(), "one", std::string(200, 'y')}},
                               {"intArray", ValueList{-1, 0, 1}},
                               {"textArray", ValueList{Value(), Value(), "last"}},
                               {"floatArray", ValueList{std::numeric_limits<float>::max(),
                                                        std::numeric_limits<float>::denorm_min()}},
                               {"doubleList", ValueList{}},
                               {"flags", ValueList{true, false, true}},
                               {"where", Vec(1, 2, 3)},
                               {"path", ValueList{Vec(0, 0, 0), Vec(-1, 0.5f, 1e30f)}},
                               {"method", 2},
                               {"other", -7},
                               {"scripts", ValueList{Value(), Script(1, "one"), Value()}},
                               {"sparse", std::move(sparse)},
                               {"level", Level(4, 5)}});
}

}  // namespace nrbf_test
