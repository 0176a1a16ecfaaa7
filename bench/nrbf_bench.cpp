// The binary save format on a large save: a main record (all its fields) whose variables text holds
// 1,000 variables, one player record (all its fields) whose inventory text holds 200 slots, and 50
// level records with 50 remembered objects each. Encoding is the main record and the level list
// each to its Base64 block; decoding is the reverse. The counter "bytes" is the save text's size.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "fw/persistence/nrbf/reader.h"
#include "fw/persistence/nrbf/writer.h"

namespace {

using namespace fw::nrbf;

// "<kind>:<name>" items: b bool, i int, f float, s string, L List<ScriptData>, e enum.
constexpr const char* kMainData =
    "i:currentPlayerID f:timeScale i:previousSceneIndex s:previousSceneName s:runtimeVariablesData "
    "s:customTokenData s:menuLockData s:menuVisibilityData s:menuElementVisibilityData s:menuJournalData "
    "i:activeArrows i:activeConversation i:selectedInventoryID b:isGivingItem b:cursorIsOff b:inputIsOff "
    "b:interactionIsOff b:menuIsOff b:movementIsOff b:cameraIsOff b:triggerIsOff b:playerIsOff "
    "b:canKeyboardControlMenusDuringGameplay i:toggleCursorState s:musicQueueData s:lastMusicQueueData "
    "i:musicTimeSamples i:lastMusicTimeSamples s:oldMusicTimeSamples s:ambienceQueueData "
    "s:lastAmbienceQueueData i:ambienceTimeSamples i:lastAmbienceTimeSamples s:oldAmbienceTimeSamples "
    "i:movementMethod s:activeAssetLists s:activeInputsData s:spokenLinesData s:globalObjectivesData "
    "L:persistentScriptData";

constexpr const char* kPlayerData =
    "i:playerID i:currentScene s:currentSceneName i:previousScene s:previousSceneName s:openSubScenes "
    "s:openSubSceneNames f:playerLocX f:playerLocY f:playerLocZ f:playerRotY f:playerWalkSpeed "
    "f:playerRunSpeed s:playerIdleAnim s:playerWalkAnim s:playerTalkAnim s:playerRunAnim s:playerWalkSound "
    "s:playerRunSound s:playerPortraitGraphic s:playerSpeechLabel i:playerDisplayLineID i:playerTargetNode "
    "i:playerPrevNode s:playerPathData b:playerIsRunning b:playerLockedPath b:playerLockedPathReversing "
    "i:playerLockedPathType i:playerActivePath b:playerPathAffectY i:lastPlayerTargetNode "
    "i:lastPlayerPrevNode i:lastPlayerActivePath b:playerUpLock b:playerDownLock b:playerLeftlock "
    "b:playerRightLock i:playerRunLock b:playerFreeAimLock b:playerIgnoreGravity b:playerLockDirection "
    "s:playerSpriteDirection b:playerLockScale f:playerSpriteScale b:playerLockSorting i:playerSortingOrder "
    "s:playerSortingLayer s:inventoryData b:inCustomCharState b:playerLockHotspotHeadTurning "
    "b:isHeadTurning i:headTargetID f:headTargetX f:headTargetY f:headTargetZ i:gameCamera i:lastNavCamera "
    "i:lastNavCamera2 f:mainCameraLocX f:mainCameraLocY f:mainCameraLocZ f:mainCameraRotX f:mainCameraRotY "
    "f:mainCameraRotZ b:isSplitScreen b:isTopLeftSplit b:splitIsVertical i:splitCameraID f:splitAmountMain "
    "f:splitAmountOther f:shakeIntensity f:shakeDuration i:shakeEffect f:overlayRectX f:overlayRectY "
    "f:overlayRectWidth f:overlayRectHeight b:followSortingMap i:customSortingMapID i:activeDocumentID "
    "s:collectedDocumentData s:lastOpenDocumentPagesData s:playerObjectivesData i:followTargetID "
    "b:followTargetIsPlayer f:followFrequency f:followDistance f:followDistanceMax b:followFaceWhenIdle "
    "b:followRandomDirection b:followAcrossScenes s:leftHandIKState s:rightHandIKState "
    "s:spriteDirectionData L:playerScriptData i:tempPlayerStart e:tempTeleportPlayerStartMethod";

constexpr const char* kLevelData =
    "L:allScriptData i:sceneNumber s:sceneName i:navMesh i:playerStart i:sortingMap i:tintMap "
    "i:onLoadCutscene i:onStartCutscene s:activeLists s:localVariablesData";

// Turns a spec string into a member list, keeping its order, which is also the order of the values
// in an object. Items are split at whitespace; the first character picks the type and the name
// starts at the third, so "f:timeScale" gives a Float member called timeScale. An item needs at
// least two characters, or substr throws.
std::vector<MemberSchema> Members(const char* spec) {
    std::vector<MemberSchema> members;
    std::istringstream in(spec);
    std::string item;
    while (in >> item) {
        std::string name = item.substr(2);
        switch (item[0]) {
            case 'b':
                members.push_back({name, TypeRef::Bool()});
                break;
            case 'i':
                members.push_back({name, TypeRef::Int()});
                break;
            case 'f':
                members.push_back({name, TypeRef::Float()});
                break;
            case 's':
                members.push_back({name, TypeRef::String()});
                break;
            case 'e':
                members.push_back({name, TypeRef::Enum("TeleportPlayerStartMethod")});
                break;
            // L is not tested for: any letter without a case of its own also ends up as a
            // ScriptData list, so a mistyped kind gives no error.
            default:
                members.push_back({name, TypeRef::ListOf(TypeRef::Class("ScriptData"))});
                break;
        }
    }
    return members;
}

// Built on the first call and never deleted, so references into it stay valid until the process
// ends, even while other static objects are being destroyed. Large() depends on this schema for
// its objects.
const Schema& SaveSchema() {
    static const Schema* schema = [] {
        auto* s = new Schema();
        s->AddEnum("TeleportPlayerStartMethod");
        // The order counts: LargeSave writes the ID to members[0] and the text to members[1]
        // without looking up their names.
        s->AddClass("ScriptData", {{"objectID", TypeRef::Int()}, {"data", TypeRef::String()}});
        s->AddClass("MainData", Members(kMainData));
        s->AddClass("PlayerData", Members(kPlayerData));
        s->AddClass("SingleLevelData", Members(kLevelData));
        // LargeSave fills these two by position as well, the main record at 0 and the player list
        // at 1.
        s->AddClass("SaveData", {{"mainData", TypeRef::Class("MainData")},
                                 {"playerData", TypeRef::ListOf(TypeRef::Class("PlayerData"))}});
        return s;
    }();
    return *schema;
}

// Fills every member with a plausible value; texts are short labels unless given.
Object Filled(const char* type, int seed) {
    // The result of Find is dereferenced unchecked, so the type must be a class that SaveSchema()
    // has added.
    const ClassSchema& c = *SaveSchema().Find(type);
    Object o = MakeObject(c);
    for (std::size_t i = 0; i < o.members.size(); ++i) {
        const TypeRef& t = c.Members()[i].type;
        // Values depend only on the seed and the member's position, so every run encodes the same
        // data. MainData uses seed 1: timeScale at position 1 gets n = 32 and becomes 8.0, and
        // previousSceneName at position 3 gets n = 34 and becomes "previousSceneName34".
        int n = seed * 31 + static_cast<int>(i);
        switch (t.Kind()) {
            case TypeKind::Bool:
                o.members[i] = n % 3 == 0;
                break;
            case TypeKind::Int:
            // An enum member is held as a 32-bit integer just like an Int, so both share one case.
            case TypeKind::Enum:
                o.members[i] = std::int32_t{n % 97};
                break;
            case TypeKind::Float:
                o.members[i] = static_cast<float>(n) * 0.25f;
                break;
            case TypeKind::String:
                // Every fourth value of n leaves the text empty, so the save mixes empty and
                // filled strings. In MainData, customTokenData at position 5 has n = 36 and stays
                // empty.
                o.members[i] = n % 4 == 0 ? std::string() : c.Members()[i].name + std::to_string(n);
                break;
            default:
                // Lists start empty. LargeSave later fills allScriptData; persistentScriptData and
                // playerScriptData stay empty in this save.
                o.members[i] = ValueList{};
                break;
        }
    }
    return o;
}

void Set(Object& o, const char* member, Value v) {
    // The index is used without a check, so the name must belong to the object's class. The value
    // replaces whatever Filled put there.
    o.members[static_cast<std::size_t>(o.type->MemberIndex(member))] = std::move(v);
}

struct LargeSave {
    Value save;
    Value levels;
    TypeRef saveType = TypeRef::Class("SaveData");
    TypeRef levelsType = TypeRef::ListOf(TypeRef::Class("SingleLevelData"));

    // Builds the two roots that are encoded separately: the SaveData object and the list of
    // levels. Filled supplies every member first, and Set then swaps in the large texts and lists,
    // so Filled has to come before Set.
    LargeSave() {
        Object main = Filled("MainData", 1);
        std::string vars;
        // Each variable is index, index modulo four and index times 37, closed by a bar. Variable
        // 5 reads "5:1:185|", and the last one keeps its bar too.
        for (int i = 0; i < 1000; ++i)
            vars += std::to_string(i) + ":" + std::to_string(i % 4) + ":" + std::to_string(i * 37) + "|";
        Set(main, "runtimeVariablesData", vars);
        Object player = Filled("PlayerData", 2);
        std::string inventory;
        for (int i = 0; i < 200; ++i) inventory += std::to_string(i) + ":" + std::to_string(1 + i % 5) + "|";
        Set(player, "inventoryData", inventory);
        Object root = MakeObject(*SaveSchema().Find("SaveData"));
        root.members[0] = std::move(main);
        // The player is moved into a list of one, since playerData is declared as a list. After
        // these moves main and player must not be read again.
        root.members[1] = ValueList{Value(std::move(player))};
        save = std::move(root);

        ValueList list;
        for (int l = 0; l < 50; ++l) {
            Object level = Filled("SingleLevelData", l);
            ValueList scripts;
            for (int i = 0; i < 50; ++i) {
                Object s = MakeObject(*SaveSchema().Find("ScriptData"));
                // Steps of 1000 per level keep the IDs unique across the save, as a level has only
                // 50 objects: object 7 of level 3 gets 3007.
                s.members[0] = std::int32_t{l * 1000 + i};
                // The running number at the end makes each of the 2,500 texts different, so none
                // can be stored as a repeat of another. Object 7 of level 3 ends in 157.
                s.members[1] = "AAEAAAD/////AQAAAAAAAAAMAgAAAEZGYWJsZXdpY2sgb2JqZWN0IiBzdGF0ZSA" +
                               std::to_string(l * 50 + i);
                scripts.push_back(std::move(s));
            }
            Set(level, "allScriptData", std::move(scripts));
            list.push_back(std::move(level));
        }
        levels = std::move(list);
    }
};

// The save is built once, on first use, and shared read-only by both benchmarks. They fetch it
// before their loops, so building it is not timed.
const LargeSave& Large() {
    static const LargeSave large;
    return large;
}

void BM_NrbfEncodeLargeSave(benchmark::State& state) {
    const LargeSave& s = Large();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The main record and the levels are two separate documents with their own root types, so
        // each iteration pays for two complete encodings.
        Result<std::string> main = WriteText(SaveSchema(), s.saveType, s.save);
        Result<std::string> levels = WriteText(SaveSchema(), s.levelsType, s.levels);
        if (!main.Ok() || !levels.Ok()) state.SkipWithError("encoding failed");
        bytes = main.value.size() + levels.value.size();
        benchmark::DoNotOptimize(main.value.data());
        benchmark::DoNotOptimize(levels.value.data());
    }
    // This is the size from the last iteration; the input never changes, so it stands for all of
    // them.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NrbfEncodeLargeSave)->Unit(benchmark::kMicrosecond);

void BM_NrbfDecodeLargeSave(benchmark::State& state) {
    const LargeSave& s = Large();
    // Both texts are prepared before the loop, which leaves only reading in the timed part. The
    // root types passed to ReadText below have to be the ones used for writing here.
    std::string main = WriteText(SaveSchema(), s.saveType, s.save).value;
    std::string levels = WriteText(SaveSchema(), s.levelsType, s.levels).value;
    for (auto _ : state) {
        Result<Value> m = ReadText(SaveSchema(), s.saveType, main);
        // Each result is a freshly built value tree, so creating it and destroying it at the end
        // of the iteration both count towards the time.
        Result<Value> l = ReadText(SaveSchema(), s.levelsType, levels);
        if (!m.Ok() || !l.Ok()) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(m.value);
        benchmark::DoNotOptimize(l.value);
    }
    state.counters["bytes"] = static_cast<double>(main.size() + levels.size());
}
BENCHMARK(BM_NrbfDecodeLargeSave)->Unit(benchmark::kMicrosecond);

}  // namespace
