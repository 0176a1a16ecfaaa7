// Enumerations shared by steps, lists and parameters. The numbers are stored in authored data and
// save games, so they never change.
#pragma once

#include "fw/content/enum_table.h"

namespace fw {

// What a step's output does.
enum class ResultAction { Continue = 0, Stop = 1, Skip = 2, RunCutscene = 3 };
FW_ENUM(ResultAction, Continue, Stop, Skip, RunCutscene)

// Grouping of step classes, used for labels and the step registry.
enum class ActionCategory {
    ActionList = 0,
    Camera = 1,
    Character = 2,
    Container = 3,
    Dialogue = 4,
    Document = 5,
    Engine = 6,
    Hotspot = 7,
    Input = 8,
    Inventory = 9,
    Menu = 10,
    Moveable = 11,
    Object = 12,
    Objective = 13,
    Player = 14,
    Save = 15,
    Scene = 16,
    Sound = 17,
    ThirdParty = 18,
    Variable = 19,
    Custom = 20
};
FW_ENUM(ActionCategory, ActionList, Camera, Character, Container, Dialogue, Document, Engine, Hotspot, Input,
        Inventory, Menu, Moveable, Object, Objective, Player, Save, Scene, Sound, ThirdParty, Variable,
        Custom)

// Whether a list blocks gameplay while it runs.
enum class ActionListType { PauseGameplay = 0, RunInBackground = 1 };
FW_ENUM(ActionListType, PauseGameplay, RunInBackground)

// Where a scene list takes its steps and parameters from.
enum class ActionListSource { InScene = 0, AssetFile = 1 };
FW_ENUM(ActionListSource, InScene, AssetFile)

enum class ParameterType {
    SceneObject = 0,
    InventoryItem = 1,
    GlobalVariable = 2,
    LocalVariable = 3,
    String = 4,
    Float = 5,
    Integer = 6,
    Boolean = 7,
    AssetObject = 8,
    Vector3 = 9,
    Document = 10,
    ComponentVariable = 11,
    PopUp = 12
};
FW_ENUM(ParameterType, SceneObject, InventoryItem, GlobalVariable, LocalVariable, String, Float, Integer,
        Boolean, AssetObject, Vector3, Document, ComponentVariable, PopUp)

// How a scene-object parameter given as an integer is read.
enum class ObjectParameterReferences { ReferenceTemplate = 0, ReferenceSceneInstance = 1 };
FW_ENUM(ObjectParameterReferences, ReferenceTemplate, ReferenceSceneInstance)

}  // namespace fw
