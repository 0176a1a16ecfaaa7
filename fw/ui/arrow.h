// Arrow: one of the four arrows of an arrow prompt. It has a picture drawn over its rectangle on
// screen and runs a scene list (Cutscene) or a list asset when the player picks it.
#pragma once

#include "engine/math.h"
#include "engine/texture.h"
#include "fw/actions/action_enums.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"

namespace engine {
class DrawList;
}

namespace fw {

class Arrow {
  public:
    bool isPresent = false;
    SceneRef<Cutscene> linkedCutscene;
    AssetRef<ActionListAsset> linkedActionList;
    AssetRef<engine::Texture> texture;
    engine::Rect rect;  // GUI pixels, y from the top

    void VisitFields(FieldVisitor& v);

    // Stretches the texture over `rect` (nothing without a texture), into `list` (default: the
    // world's GUI list, so only inside the GUI pass).
    void Draw();
    void Draw(engine::DrawList& list);
    // InScene runs the linked cutscene, AssetFile the linked list asset; nothing when that is not set.
    void Run(ActionListSource source);
};

}  // namespace fw
