// How content writes an asset held by value (a parameter's asset, the asset a step sets or compares):
// an object that names the asset's file under the member of its kind,
//
//     {"actionList": "lists/OpenDoor.json"}   {"texture": "pictures/door.png"}
//     {"audioClip": "sounds/creak.ogg"}       null or {} for none
//
// A value names at most one asset. The asset is named after its file (without folder and
// extension), which is how save games refer to it.
#pragma once

#include <string_view>

#include "engine/audio_clip.h"
#include "engine/texture.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/asset_object.h"
#include "fw/content/fields.h"

namespace fw {

struct AuthoredAssetObject {
    static constexpr std::string_view kContentName = "AssetObject";

    AssetRef<ActionListAsset> actionList;
    AssetRef<engine::Texture> texture;
    AssetRef<engine::AudioClip> audioClip;

    void VisitFields(FieldVisitor& v);

    // The authored form of a value, and the value of an authored form.
    static AuthoredAssetObject From(const AssetObject& value);
    AssetObject ToAssetObject() const;
};

// Describes `value` as the field `name` in its authored form.
void VisitAssetObjectField(FieldVisitor& v, std::string_view name, AssetObject& value);

}  // namespace fw
