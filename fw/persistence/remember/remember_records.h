// The records of the remembered components: one per component, named after what it keeps, each
// starting with RememberData's members. kIdentifyingFields names the member whose presence in a JSON
// text marks the text as that record's, so that one component of an object does not read another's
// record (all of an object's components share its constant ID).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "fw/persistence/record_fields.h"
#include "fw/persistence/remember.h"

namespace fw {

struct ActionListParamData : RememberData {
    static constexpr std::string_view kRecordName = "ActionListParamData";
    static constexpr std::array kIdentifyingFields = {std::string_view("paramData")};
    std::string paramData;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("paramData", paramData);
    }
};

struct AnimatorData : RememberData {
    static constexpr std::string_view kRecordName = "AnimatorData";
    static constexpr std::array kIdentifyingFields = {std::string_view("layerWeightData")};
    int controllerID = 0;
    std::string parameterData;
    std::string layerWeightData;
    std::string stateData;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("controllerID", controllerID);
        v.Field("parameterData", parameterData);
        v.Field("layerWeightData", layerWeightData);
        v.Field("stateData", stateData);
    }
};

struct ColliderData : RememberData {
    static constexpr std::string_view kRecordName = "ColliderData";
    static constexpr std::array kIdentifyingFields = {std::string_view("isOn")};
    bool isOn = false;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("isOn", isOn);
    }
};

struct ContainerData : RememberData {
    static constexpr std::string_view kRecordName = "ContainerData";
    static constexpr std::array kIdentifyingFields = {std::string_view("_linkedIDs")};
    std::string _linkedIDs;
    std::string _counts;
    std::string _IDs;
    std::string collectionData;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("_linkedIDs", _linkedIDs);
        v.Field("_counts", _counts);
        v.Field("_IDs", _IDs);
        v.Field("collectionData", collectionData);
    }
};

// A conversation's options, one entry per option in list order, each list joined with "|": on,
// locked, chosen ("True"/"False"), label (escaped) and its translation line; and the last option
// chosen.
struct ConversationData : RememberData {
    static constexpr std::string_view kRecordName = "ConversationData";
    static constexpr std::array kIdentifyingFields = {std::string_view("_optionStates")};
    std::string _optionStates;
    std::string _optionLocks;
    std::string _optionChosens;
    int lastOption = -1;
    std::string _optionLabels;
    std::string _optionLineIDs;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("_optionStates", _optionStates);
        v.Field("_optionLocks", _optionLocks);
        v.Field("_optionChosens", _optionChosens);
        v.Field("lastOption", lastOption);
        v.Field("_optionLabels", _optionLabels);
        v.Field("_optionLineIDs", _optionLineIDs);
    }
};

// A character's footstep clips by asset path, each list joined with "|".
struct FootstepSoundData : RememberData {
    static constexpr std::string_view kRecordName = "FootstepSoundData";
    static constexpr std::array kIdentifyingFields = {std::string_view("walkSounds")};
    std::string walkSounds;
    std::string runSounds;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("walkSounds", walkSounds);
        v.Field("runSounds", runSounds);
    }
};

// A hotspot: on or off, which interactions are enabled ("look|use,use,...|inv,inv,..."), and its
// shown name (escaped; empty for the object's name) with the name's translation line.
struct HotspotData : RememberData {
    static constexpr std::string_view kRecordName = "HotspotData";
    static constexpr std::array kIdentifyingFields = {std::string_view("buttonStates")};
    bool isOn = false;
    std::string buttonStates;
    int displayLineID = -1;
    std::string hotspotName;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("isOn", isOn);
        v.Field("buttonStates", buttonStates);
        v.Field("displayLineID", displayLineID);
        v.Field("hotspotName", hotspotName);
    }
};

struct NameData : RememberData {
    static constexpr std::string_view kRecordName = "NameData";
    static constexpr std::array kIdentifyingFields = {std::string_view("newName")};
    std::string newName;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("newName", newName);
    }
};

// A sound: whether and what it plays (the clip by asset path, "" for a clip made in code), where,
// and its volumes and fade.
struct SoundData : RememberData {
    static constexpr std::string_view kRecordName = "SoundData";
    static constexpr std::array kIdentifyingFields = {std::string_view("isPlaying")};
    bool isPlaying = false;
    bool isLooping = false;
    int samplePoint = 0;
    std::string clipID;
    float relativeVolume = 1;
    float maxVolume = 1;
    float smoothVolume = 1;
    float fadeTime = 0;
    float originalFadeTime = 0;
    int fadeType = 0;
    float otherVolume = 1;
    float targetRelativeVolume = 1;
    float originalRelativeVolume = 1;
    float relativeChangeTime = 0;
    float originalRelativeChangeTime = 0;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("isPlaying", isPlaying);
        v.Field("isLooping", isLooping);
        v.Field("samplePoint", samplePoint);
        v.Field("clipID", clipID);
        v.Field("relativeVolume", relativeVolume);
        v.Field("maxVolume", maxVolume);
        v.Field("smoothVolume", smoothVolume);
        v.Field("fadeTime", fadeTime);
        v.Field("originalFadeTime", originalFadeTime);
        v.Field("fadeType", fadeType);
        v.Field("otherVolume", otherVolume);
        v.Field("targetRelativeVolume", targetRelativeVolume);
        v.Field("originalRelativeVolume", originalRelativeVolume);
        v.Field("relativeChangeTime", relativeChangeTime);
        v.Field("originalRelativeChangeTime", originalRelativeChangeTime);
    }
};

struct TagData : RememberData {
    static constexpr std::string_view kRecordName = "TagData";
    static constexpr std::array kIdentifyingFields = {std::string_view("newTag")};
    std::string newTag;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("newTag", newTag);
    }
};

// What a non-player character keeps: its transform and what the character itself saves.
struct NPCData : RememberData {
    static constexpr std::string_view kRecordName = "NPCData";
    static constexpr std::array kIdentifyingFields = {std::string_view("isHeadTurning")};
    bool isOn = true;
    float LocX = 0, LocY = 0, LocZ = 0;
    float RotX = 0, RotY = 0, RotZ = 0;
    float ScaleX = 1, ScaleY = 1, ScaleZ = 1;
    std::string idleAnim, walkAnim, talkAnim, runAnim;
    float walkSpeed = 0, runSpeed = 0;
    std::string speechLabel;
    int targetNode = 0, prevNode = 0;
    std::string pathData;
    bool isRunning = false;
    bool lockDirection = false;
    std::string spriteDirection;
    std::string spriteDirectionData;
    // Characters have no head turning yet: always written false.
    bool isHeadTurning = false;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("isOn", isOn);
        v.Field("LocX", LocX);
        v.Field("LocY", LocY);
        v.Field("LocZ", LocZ);
        v.Field("RotX", RotX);
        v.Field("RotY", RotY);
        v.Field("RotZ", RotZ);
        v.Field("ScaleX", ScaleX);
        v.Field("ScaleY", ScaleY);
        v.Field("ScaleZ", ScaleZ);
        v.Field("idleAnim", idleAnim);
        v.Field("walkAnim", walkAnim);
        v.Field("talkAnim", talkAnim);
        v.Field("runAnim", runAnim);
        v.Field("walkSpeed", walkSpeed);
        v.Field("runSpeed", runSpeed);
        v.Field("speechLabel", speechLabel);
        v.Field("targetNode", targetNode);
        v.Field("prevNode", prevNode);
        v.Field("pathData", pathData);
        v.Field("isRunning", isRunning);
        v.Field("lockDirection", lockDirection);
        v.Field("spriteDirection", spriteDirection);
        v.Field("spriteDirectionData", spriteDirectionData);
        v.Field("isHeadTurning", isHeadTurning);
    }
};

struct VariablesData : RememberData {
    static constexpr std::string_view kRecordName = "VariablesData";
    static constexpr std::array kIdentifyingFields = {std::string_view("variablesData")};
    std::string variablesData;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("variablesData", variablesData);
    }
};

struct VisibilityData : RememberData {
    static constexpr std::string_view kRecordName = "VisibilityData";
    static constexpr std::array kIdentifyingFields = {std::string_view("useDefaultTintMap")};
    bool isOn = false;
    // The sprite fader's fade (or, when none runs, its alpha).
    bool isFading = false;
    bool isFadingIn = false;
    float fadeTime = 0;
    float fadeStartTime = 0;
    float fadeAlpha = 0;
    // Tint maps do not exist yet: these are written as their defaults.
    bool useDefaultTintMap = true;
    int tintMapID = 0;
    float tintIntensity = 1;
    float colourR = 1, colourG = 1, colourB = 1, colourA = 1;

    void VisitFields(RecordVisitor& v) {
        VisitRememberFields(v);
        v.Field("isOn", isOn);
        v.Field("isFading", isFading);
        v.Field("isFadingIn", isFadingIn);
        v.Field("fadeTime", fadeTime);
        v.Field("fadeStartTime", fadeStartTime);
        v.Field("fadeAlpha", fadeAlpha);
        v.Field("useDefaultTintMap", useDefaultTintMap);
        v.Field("tintMapID", tintMapID);
        v.Field("tintIntensity", tintIntensity);
        v.Field("colourR", colourR);
        v.Field("colourG", colourG);
        v.Field("colourB", colourB);
        v.Field("colourA", colourA);
    }
};

}  // namespace fw
