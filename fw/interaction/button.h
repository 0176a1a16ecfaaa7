// Button: one interaction of a hotspot (a use interaction for a cursor icon, the examine
// interaction, an interaction for an inventory item, or an unhandled fall-back). Plain data owned by
// its hotspot; which response runs depends on the hotspot's interactionSource.
#pragma once

#include <string>

#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"
#include "fw/interaction/interaction_enums.h"
#include "fw/inventory/inv_instance.h"
#include "fw/inventory/inventory_enums.h"

namespace fw {

class Hotspot;

namespace AdvGame {

// Joins a prefix and a name for a label: an empty part gives the other; otherwise prefix + " " +
// name, or name + " " + prefix for a language read right to left.
std::string CombineLanguageString(const std::string& prefix, const std::string& name, bool rightToLeft);

}  // namespace AdvGame

// What a label says before a hotspot's name while the item is selected: the item's own syntax when
// it overrides the standard one ("Use <item> on", or "Give <item> to" for an item to give).
std::string ItemHotspotPrefix(const InvInstance& instance, int language);

class Button {
  public:
    SceneRef<Interaction> interaction;    // response for InScene
    AssetRef<ActionListAsset> assetFile;  // response for AssetFile
    SceneRef<engine::Object> customScriptObject;
    std::string customScriptFunction;  // the named operation (MessageTargets) for CustomScript
    bool isDisabled = false;
    int invID = 0;    // item of an inventory button
    int iconID = -1;  // cursor icon of a use button
    SelectItemMode selectItemMode = SelectItemMode::Use;
    PlayerAction playerAction = PlayerAction::DoNothing;
    bool setProximity = false;
    float proximity = 1.0f;
    bool faceAfter = false;
    bool isBlocking = false;
    int parameterID = -1;     // parameter of the response that receives the hotspot
    int invParameterID = -1;  // parameter of the response that receives the used item

    void VisitFields(FieldVisitor& v);

    // Any field differs from its default (proximity compared approximately).
    bool IsButtonModified() const;
    void CopyButton(const Button& other) { *this = other; }

    // The prefix (the look icon's label, the use icon's label, or the selected item's hotspot
    // prefix for an inventory button) and the hotspot's name, joined for the language.
    std::string GetFullLabel(const Hotspot& hotspot, const InvInstance* instance, int language) const;
};

}  // namespace fw
