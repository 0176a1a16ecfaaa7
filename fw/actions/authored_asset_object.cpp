/*
 * Converts between the asset value a parameter holds at run time and its authored form, which has
 * a separate reference for each supported kind. VisitAssetObjectField ties the two together: it
 * turns the value into the authored form, lets the visitor read or write that, and converts back
 * only to detect a change.
 */
#include "fw/actions/authored_asset_object.h"

#include <memory>
#include <string>

namespace fw {

namespace {

bool NamesAtMostOneAsset(const AuthoredAssetObject& a) {
    // Each comparison adds 0 or 1, so a texture path plus an audio path gives 2 and is rejected,
    // while naming nothing is accepted.
    const int named = !a.actionList.path().empty() + !a.texture.path().empty() + !a.audioClip.path().empty();
    return named <= 1;
}

template <class T>
AssetObject ValueOf(const AssetRef<T>& ref, std::string name) {
    AssetObject value(std::move(name), ref.shared());
    value.path = ref.path();
    return value;
}

template <class T>
bool Names(const AssetRef<T>& ref) {
    // A path counts even when no asset is loaded behind it, so the reference is not lost.
    return ref || !ref.path().empty();
}

}  // namespace

void AuthoredAssetObject::VisitFields(FieldVisitor& v) {
    v.Field("actionList", actionList);
    v.Field("texture", texture);
    v.Field("audioClip", audioClip);
}

AuthoredAssetObject AuthoredAssetObject::From(const AssetObject& value) {
    AuthoredAssetObject a;
    // As matches the exact stored type, so at most one branch applies.
    if (auto list = value.As<ActionListAsset>()) {
        a.actionList.Set(value.path, std::move(list));
    } else if (auto texture = value.As<engine::Texture>()) {
        a.texture.Set(value.path, std::move(texture));
    } else if (auto clip = value.As<engine::AudioClip>()) {
        a.audioClip.Set(value.path, std::move(clip));
    }
    return a;
}

AssetObject AuthoredAssetObject::ToAssetObject() const {
    if (Names(actionList)) {
        // List assets keep their own name, which the runner and save games use.
        ActionListAsset::NameFromReference(actionList.get(), actionList.path());
        return ValueOf(actionList,
                       actionList ? actionList->name : ActionListAsset::NameFromPath(actionList.path()));
    }
    if (Names(texture)) return ValueOf(texture, ActionListAsset::NameFromPath(texture.path()));
    if (Names(audioClip)) return ValueOf(audioClip, ActionListAsset::NameFromPath(audioClip.path()));
    return {};
}

void VisitAssetObjectField(FieldVisitor& v, std::string_view name, AssetObject& value) {
    // Reading fills the authored form; writing and describing only read it and leave the value as
    // it is (an asset made in code keeps its name).
    AuthoredAssetObject authored = AuthoredAssetObject::From(value);
    v.Field(name, authored,
            Accepting<&NamesAtMostOneAsset>("at most one of actionList, texture and audioClip"));
    AssetObject read = authored.ToAssetObject();
    // The name is left out of the comparison because the rebuilt one comes from the path and may
    // differ from the name given in code.
    if (read.asset == value.asset && read.path == value.path) return;
    value = std::move(read);
}

}  // namespace fw
