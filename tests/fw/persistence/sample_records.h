// Records filled with awkward values, shared by the persistence tests.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fw/persistence/level_records.h"
#include "fw/persistence/options_data.h"
#include "fw/persistence/save_data.h"

namespace fwtest {

// Texts that collide with the save text's own separators and with the formats' syntax.
inline const std::vector<std::string>& AwkwardTexts() {
    // The static local is built on the first call and shared by every file that includes this
    // header, so the returned reference stays valid until the program ends. The builders below
    // pick entries by position, for example 2 for the main/level divider and 9 for white space
    // only. Add new texts at the end: one inserted earlier would quietly move the others into
    // different fields.
    static const std::vector<std::string> texts = {
        "",
        "plain",
        "a||b|||c",                                   // the main/level divider
        "*DOUBLEPIPE*",                               // its replacement, literally
        "x|ROOMDELIMITER|y",                          // the JSON level delimiter
        "<?xml version=\"1.0\"?><SaveData/>",         // looks like XML
        "\"quoted\" \\back\\slash /slash",            // JSON escapes
        "<tag attr='1'>&amp; &lt; ]]> &#x41;</tag>",  // XML syntax
        "line\nbreak\r\nwindows\rold\ttab",           // line ends
        "   ",                                        // white space only
        "  padded  ",
        "Grüße, 日本語, emoji \xF0\x9F\x98\x80",
        "Json{\"mainData\":1}",  // a method name and JSON
        "*PIPE**COLON*:|",
        "a*DOUBLEPIPE||b",  // overlaps the replacement word
        "end|",
    };
    return texts;
}

// Returns a fresh record on each call, so a test may change its copy freely. Fields not set here
// keep the record's own defaults, which means a round trip covers both awkward and untouched
// values.
inline fw::SaveData SampleSaveData() {
    fw::SaveData save;
    fw::MainData& m = save.mainData;
    m.currentPlayerID = -2;
    m.timeScale = 0.1f;
    m.previousSceneIndex = 7;
    m.previousSceneName = "Harbour|Night";
    m.runtimeVariablesData = "1:1|2:3.5|3:text*PIPE*with*COLON*escapes";
    m.customTokenData = AwkwardTexts()[2];
    m.menuLockData = AwkwardTexts()[3];
    m.menuVisibilityData = AwkwardTexts()[4];
    m.menuElementVisibilityData = AwkwardTexts()[5];
    m.menuJournalData = AwkwardTexts()[6];
    m.activeArrows = 12;
    m.activeConversation = 2147483647;
    // Written as a subtraction because 2147483648 does not fit in an int, so negating that literal
    // would start from a wider type. The result is the smallest int, the opposite end from
    // activeConversation above.
    m.selectedInventoryID = -2147483647 - 1;
    m.isGivingItem = true;
    m.cursorIsOff = true;
    m.menuIsOff = true;
    m.playerIsOff = true;
    m.toggleCursorState = 3;
    m.musicQueueData = AwkwardTexts()[7];
    m.lastMusicQueueData = AwkwardTexts()[8];
    m.musicTimeSamples = 44100;
    m.oldMusicTimeSamples = AwkwardTexts()[9];
    m.ambienceQueueData = AwkwardTexts()[10];
    m.lastAmbienceTimeSamples = -1;
    m.movementMethod = 5;
    m.activeAssetLists = AwkwardTexts()[11];
    m.activeInputsData = "1:1|2:0";
    m.spokenLinesData = AwkwardTexts()[12];
    m.globalObjectivesData = AwkwardTexts()[13];
    m.persistentScriptData = {{4, "{\"isOn\":true}"}, {-9, ""}};

    fw::PlayerData p;
    p.playerID = 1;
    p.currentScene = 3;
    p.currentSceneName = "Lighthouse";
    p.playerLocX = 1.5f;
    // Negative zero equals positive zero under float comparison, so comparing by value alone does
    // not notice a lost sign.
    p.playerLocY = -0.0f;
    p.playerLocZ = 1e-40f;  // subnormal
    // The largest float below 360. Printed with only six significant digits it would become 360
    // and read back as a different value.
    p.playerRotY = 359.99997f;
    // The largest finite float. Rounding it up in text, say to 3.402824e38, would read back as
    // infinity or fail to parse.
    p.playerRunSpeed = 3.4028235e38f;
    p.playerPathData = "0:0:0|1.25:2:-3";
    p.playerLockedPathReversing = true;
    p.playerSortingLayer = "Foreground";
    p.inventoryData = "3:1|4:2";
    p.mainCameraRotX = 0.3f;
    p.activeDocumentID = 5;
    p.leftHandIKState = AwkwardTexts()[8];
    p.playerScriptData = {{100, "a"}, {101, "b||c"}};
    p.tempPlayerStart = -1;
    p.tempTeleportPlayerStartMethod = fw::TeleportPlayerStartMethod::EnteredHere;
    save.playerData.push_back(p);
    // A second, untouched player checks that list order and a record made only of defaults
    // survive.
    save.playerData.push_back(fw::PlayerData{});
    return save;
}

// The first level is filled and the second has only a number and a white space name, so its empty
// lists and default fields are covered too.
inline std::vector<fw::SingleLevelData> SampleLevels() {
    std::vector<fw::SingleLevelData> levels(2);
    levels[0].sceneNumber = 2;
    levels[0].sceneName = "Quay";
    // JSON held inside a string field: its quotes need escaping a second time when the level
    // itself is written as JSON.
    levels[0].allScriptData = {{11, "{\"buttonStates\":\"1|0|1\"}"}, {12, AwkwardTexts()[4]}};
    fw::TransformData t;
    t.objectID = 11;
    t.LocX = -2.5f;
    t.ScaleX = t.ScaleY = t.ScaleZ = 1;
    t.bringBack = true;
    t.heldHand = fw::Hand::Right;
    levels[0].allTransformData = {t, fw::TransformData{}};
    levels[0].activeLists = AwkwardTexts()[2];
    levels[0].localVariablesData = "0:1";
    levels[1].sceneNumber = 4;
    levels[1].sceneName = AwkwardTexts()[9];
    return levels;
}

inline fw::OptionsData SampleOptions() {
    fw::OptionsData o(3);
    o.language = 2;
    o.showSubtitles = true;
    o.sfxVolume = 0.25f;
    // The colon inside the first name is spelled *COLON* because a plain one separates the ID from
    // the name, as the bar separates the entries.
    o.saveFileNames = "1:My*COLON* save|2:Other";
    o.lastSaveID = 2;
    o.previousSaveIDs = "1;0";
    o.label = AwkwardTexts()[6];
    return o;
}

}  // namespace fwtest
