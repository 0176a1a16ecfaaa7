// Enumerations of the variables subsystem. Their numbers are stored in authored data and saves, so
// they never change.
#pragma once

#include "fw/content/enum_table.h"

namespace fw {

enum class VariableType {
    Boolean = 0,
    Integer = 1,
    String = 2,
    Float = 3,
    PopUp = 4,
    Vector3 = 5,
    SceneObject = 6,  // refers to a scene object
    AssetObject = 7   // refers to any engine asset
};
FW_ENUM(VariableType, Boolean, Integer, String, Float, PopUp, Vector3, SceneObject, AssetObject)

// Where a variable lives: the globals of the variables manager, a scene's LocalVariables, or a
// Variables component on a scene object.
enum class VariableLocation { Global = 0, Local = 1, Component = 2 };
FW_ENUM(VariableLocation, Global, Local, Component)

// What a variable is linked to outside the framework. StateMachineVariable names a variable of an
// external visual-scripting package that is not part of this build, so such links do nothing.
enum class VarLink { None = 0, StateMachineVariable = 1, OptionsData = 2, CustomScript = 3 };
FW_ENUM(VarLink, None, StateMachineVariable, OptionsData, CustomScript)

// ---- settings of the variable steps ----

enum class SetVarMethod { SetValue = 0, IncreaseByValue = 1, SetAsRandom = 2, Formula = 3 };
FW_ENUM(SetVarMethod, SetValue, IncreaseByValue, SetAsRandom, Formula)

enum class SetVarMethodString { EnteredHere = 0, SetAsMenuElementText = 1, CombinedWithOtherString = 2 };
FW_ENUM(SetVarMethodString, EnteredHere, SetAsMenuElementText, CombinedWithOtherString)

enum class SetVarMethodIntBool { EnteredHere = 0, SetAsAnimatorParameter = 1 };
FW_ENUM(SetVarMethodIntBool, EnteredHere, SetAsAnimatorParameter)

enum class SetVarMethodVector { SetValue = 0, IncreaseByValue = 1 };
FW_ENUM(SetVarMethodVector, SetValue, IncreaseByValue)

enum class GetVarMethod { EnteredValue = 0, GlobalVariable = 1, LocalVariable = 2, ComponentVariable = 3 };
FW_ENUM(GetVarMethod, EnteredValue, GlobalVariable, LocalVariable, ComponentVariable)

}  // namespace fw
