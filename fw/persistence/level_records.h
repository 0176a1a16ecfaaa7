// The per-scene records that a save file carries after the main record: one SingleLevelData per
// visited scene, with the remembered components' texts and the remembered transforms.
//
// These are the records as saved. Collecting them from a scene and applying them back is the level
// storage's work.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fw/content/enum_table.h"
#include "fw/persistence/record_fields.h"
#include "fw/persistence/script_data.h"

namespace fw {

// The hand of a character holding an object.
enum class Hand { Left = 0, Right = 1 };
FW_ENUM(Hand, Left, Right)

// The saved transform of a remembered object: where it is, what it hangs under, and whether it
// should exist at all.
struct TransformData {
    static constexpr std::string_view kRecordName = "TransformData";
    static constexpr std::array kIdentifyingFields = {std::string_view("bringBack")};

    int objectID = 0;
    bool savePrevented = false;
    float LocX = 0, LocY = 0, LocZ = 0;
    float RotX = 0, RotY = 0, RotZ = 0;
    float ScaleX = 0, ScaleY = 0, ScaleZ = 0;
    bool bringBack = false;
    int linkedTemplateID = 0;
    int parentID = 0;
    bool parentIsNPC = false;
    bool parentIsPlayer = false;
    Hand heldHand = Hand::Left;
    int parentPlayerID = -1;

    void VisitFields(RecordVisitor& v) {
        v.Field("objectID", objectID);
        v.Field("savePrevented", savePrevented);
        v.Field("LocX", LocX);
        v.Field("LocY", LocY);
        v.Field("LocZ", LocZ);
        v.Field("RotX", RotX);
        v.Field("RotY", RotY);
        v.Field("RotZ", RotZ);
        v.Field("ScaleX", ScaleX);
        v.Field("ScaleY", ScaleY);
        v.Field("ScaleZ", ScaleZ);
        v.Field("bringBack", bringBack);
        v.Field("linkedTemplateID", linkedTemplateID);
        v.Field("parentID", parentID);
        v.Field("parentIsNPC", parentIsNPC);
        v.Field("parentIsPlayer", parentIsPlayer);
        v.Field("heldHand", heldHand);
        v.Field("parentPlayerID", parentPlayerID);
    }
    bool operator==(const TransformData&) const = default;
};

// One visited scene's remembered state.
struct SingleLevelData {
    static constexpr std::string_view kRecordName = "SingleLevelData";

    std::vector<ScriptData> allScriptData;
    std::vector<TransformData> allTransformData;
    int sceneNumber = 0;
    std::string sceneName;
    int navMesh = 0;
    int playerStart = 0;
    int sortingMap = 0;
    int tintMap = 0;
    int onLoadCutscene = 0;
    int onStartCutscene = 0;
    std::string activeLists;
    std::string localVariablesData;

    void VisitFields(RecordVisitor& v) {
        v.Field("allScriptData", allScriptData);
        v.Field("allTransformData", allTransformData);
        v.Field("sceneNumber", sceneNumber);
        v.Field("sceneName", sceneName);
        v.Field("navMesh", navMesh);
        v.Field("playerStart", playerStart);
        v.Field("sortingMap", sortingMap);
        v.Field("tintMap", tintMap);
        v.Field("onLoadCutscene", onLoadCutscene);
        v.Field("onStartCutscene", onStartCutscene);
        v.Field("activeLists", activeLists);
        v.Field("localVariablesData", localVariablesData);
    }
    bool operator==(const SingleLevelData&) const = default;

    // Removes every script and transform record of that object.
    void RemoveDataForID(int id) {
        std::erase_if(allScriptData, [id](const ScriptData& d) { return d.objectID == id; });
        std::erase_if(allTransformData, [id](const TransformData& d) { return d.objectID == id; });
    }
};

}  // namespace fw
