// PlayerInteraction: turns clicks on hotspots into interactions.
//
// It sits on each scene's game engine object and implements the core's InteractionPort. Each frame
// (UpdateInteraction, unless interaction is locked) it finds the active hotspot - the one under the
// pointer (MouseOver detection: a ray from the main camera against the colliders on the settings'
// hotspot layer, 2D and 3D) or the nearest one the player's DetectHotspots touches (PlayerVicinity) -
// and turns this frame's click into ClickButton, the way the interaction method prescribes.
//
// ClickButton picks the hotspot's button for what was clicked (a cursor icon, the examine icon or an
// item), falling back to the unhandled interactions, raises OnHotspotInteract and starts UseObject:
// a routine that turns the player toward the hotspot or walks it there (to the hotspot's marker when
// asked), raises OnHotspotReach and runs the button's response - a scene Interaction, an action-list
// asset or a named operation of a custom script (MessageTargets) - with the hotspot and the used item
// written into the response's parameters. A blocking approach counts as a cutscene.
//
// For menus: GetActiveHotspot / GetLastOrActiveHotspot, GetHotspotMovingTo, MovingToHotspotLabel,
// GetInteractionLabel (the label text under the cursor, also kept as GetHotspotLabel after each
// frame's UpdateInteractionLabel), InteractionIndex and the button it selects (GetSelectedButton).
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "fw/content/fields.h"
#include "fw/core/interaction_port.h"
#include "fw/interaction/button.h"
#include "fw/interaction/hotspot.h"
#include "fw/interaction/interaction_enums.h"
#include "fw/inventory/inv_instance.h"

namespace fw {

class Hotspot;

class PlayerInteraction : public engine::Component, public Authored, public InteractionPort {
  public:
    // ---- Run time ----
    engine::Handle<Hotspot> hotspot;          // under the cursor, or chosen
    engine::Handle<Hotspot> lastHotspot;      // the last one clicked
    engine::Handle<Hotspot> hotspotMovingTo;  // the one the player is walking to
    engine::Handle<Hotspot> manualHotspot;    // set by scripts instead of detection
    int interactionIndex = -1;
    bool inPreInteractionCutscene = false;
    int lastClickedCursorID = -1;
    int hotspotLayerMask = 0;

    void VisitFields(FieldVisitor& /*v*/) override {}
    void OnEnable() override;
    void OnDisable() override;

    // ---- The interaction port ----
    void UpdateInteractionLabel() override;
    void UpdateInteraction() override;
    bool InPreInteractionCutscene() const override { return inPreInteractionCutscene; }
    // Unless the settings' hotspotIconDisplay is Never: each registered hotspot's UpdateIcon, and
    // with hotspotDrawing ScreenSpace its DrawIcon (drawing in world space is not offered yet).
    void UpdateHotspotIcons() override;
    void DrawHotspotIcons() override;
    void DeselectHotspot(bool isInstant) override;

    // ---- Clicks ----
    // Chooses the hotspot's button for the click and starts the approach (see the .cpp).
    void ClickButton(InteractionType interactionType, int selectedCursorID, InvInstancePtr selectedInstance,
                     Hotspot* clickedHotspot = nullptr);
    // Runs `asset`; with passHotspot its first parameter receives the hotspot's object first.
    static void RunUnhandledHotspotInteraction(const ActionListAsset* asset, Hotspot* hotspot,
                                               bool passHotspot);
    // Stops the approach in progress and the player with it.
    void StopInteraction();
    void StopMovingToHotspot();
    // The next click is ignored.
    void IgnoreInputThisFrame() { ignoreInputThisFrame_ = true; }

    // ---- Queries ----
    Hotspot* GetActiveHotspot() const { return hotspot.get(); }
    Hotspot* GetLastOrActiveHotspot() const;
    Hotspot* GetHotspotMovingTo() const { return hotspotMovingTo.get(); }
    bool IsMouseOverHotspot() const { return hotspot.get() != nullptr; }
    // The full label of the button being walked to ("" when none).
    const std::string& MovingToHotspotLabel() const { return movingToHotspotLabel_; }
    // The label for the active hotspot: the selected item's or cursor icon's prefix and its name.
    std::string GetInteractionLabel(int language = 0) const;
    // The label as of this frame's UpdateInteractionLabel.
    const std::string& GetHotspotLabel() const { return hotspotLabel_; }
    // The button being run (null when none).
    const Button* GetActiveButton() const;

    // ---- Interaction cycling (ChooseHotspotThenInteraction) ----
    int InteractionIndex() const { return interactionIndex; }
    void SetNextInteraction();
    void SetPreviousInteraction();
    void ResetInteractionIndex();
    // The active hotspot's button at interactionIndex, or null.
    Button* GetSelectedButton();

    // Whether the click state machine should treat the pointer as over a hotspot.
    void SetManualHotspot(Hotspot* value) { manualHotspot = value; }

  private:
    Hotspot* DetectHotspot() const;
    void SetActiveHotspot(Hotspot* value);
    void ShowHotspotCursor();
    void HandleInteractionInput();
    void ReleaseDraggedItem();
    void HandleClick(Hotspot& clicked, bool isRightClick);
    engine::Routine UseObject(InvInstancePtr selectedInstance, bool isDoubleClick);
    void RunInteraction(Hotspot& target, Button* chosen, const InvInstancePtr& instance);
    void RunResponse(Hotspot& target, Button& chosen, const InvInstancePtr& instance);

    Button* button_ = nullptr;  // inside hotspotRunning_
    engine::Handle<Hotspot> hotspotRunning_;
    std::string movingToHotspotLabel_;
    std::string hotspotLabel_;
    bool ignoreInputThisFrame_ = false;
    bool draggingItem_ = false;  // an inventory item was being dragged last frame
    engine::RoutineId routine_ = 0;
};

}  // namespace fw
