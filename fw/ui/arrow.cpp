/*
 * Draws one arrow's picture and starts the list it is linked to. Draw without arguments passes the
 * world's GUI list to the overload that does the drawing, and Run uses just the link that its
 * source names.
 */
#include "fw/ui/arrow.h"

#include "engine/draw_list.h"
#include "engine/world.h"
#include "fw/actions/adv_game_lists.h"

namespace fw {

void Arrow::VisitFields(FieldVisitor& v) {
    v.Field("isPresent", isPresent);
    v.Field("linkedCutscene", linkedCutscene);
    v.Field("linkedActionList", linkedActionList);
    v.Field("texture", texture);
    v.Field("rect", rect);
}

void Arrow::Draw() {
    Draw(engine::World::Instance().gui());
}

void Arrow::Draw(engine::DrawList& list) {
    if (!texture) return;
    // The reference shares a const texture, so the const is cast away for the draw list.
    list.AddQuad(std::const_pointer_cast<engine::Texture>(texture.shared()), rect);
}

void Arrow::Run(ActionListSource source) {
    switch (source) {
        case ActionListSource::InScene:
            if (Cutscene* cutscene = linkedCutscene.Resolve()) cutscene->Interact();
            break;
        case ActionListSource::AssetFile:
            if (linkedActionList) AdvGameLists::RunActionListAsset(linkedActionList.shared());
            break;
    }
}

}  // namespace fw
