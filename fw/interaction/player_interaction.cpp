/*
 * Each frame this code finds the hotspot the player is pointing at or standing near, turns clicks,
 * dropped inventory items and cycling buttons into one of that hotspot's buttons, and then runs
 * the button's response. UpdateInteraction drives detection and input, and HandleClick turns a
 * click into a call to ClickButton, which picks the button and starts the UseObject routine.
 * UseObject turns or walks the player as the button asks, then hands over to RunInteraction and
 * RunResponse. button_, hotspotRunning_, hotspotMovingTo and routine_ are shared between the
 * routine and the methods that cancel it, so they must be cleared together with it.
 */
#include "fw/interaction/player_interaction.h"

#include <cmath>
#include <functional>
#include <limits>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "fw/actions/action_list.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/steps/flow/message_targets.h"
#include "fw/characters/marker.h"
#include "fw/characters/player.h"
#include "fw/content/constant_id.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/menus_port.h"
#include "fw/core/state_handler.h"
#include "fw/input/player_input.h"
#include "fw/interaction/detect_hotspots.h"
#include "fw/inventory/inventory_core.h"
#include "fw/inventory/inventory_manager_fields.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/player_cursor.h"
#include "fw/variables/variables.h"

namespace fw {

namespace {

// Without settings the method counts as ContextSensitive, so callers need no null check of their
// own.
FW_InteractionMethod Method() {
    const SettingsManager* settings = KickStarter::settingsManager();
    return settings ? settings->interactionMethod : FW_InteractionMethod::ContextSensitive;
}

// A missing StateHandler counts as not being in gameplay, which makes UpdateInteraction skip
// detection and input.
bool InGameplay() {
    StateHandler* state = KickStarter::stateHandler();
    return state && state->IsInGameplay();
}

// The hotspot among the colliders, or null.
Hotspot* ActiveHotspotOf(engine::Collider* collider) {
    if (!collider) return nullptr;
    Hotspot* hotspot = collider->object()->GetComponent<Hotspot>();
    return hotspot && hotspot->IsActive() ? hotspot : nullptr;
}

// Writes the hotspot into a scene-object or component-variables parameter; an asset's scene-object
// parameter refers to objects by constant ID, so the hotspot needs one.
void SetHotspotParameter(ActionParameter& parameter, Hotspot& hotspot, bool inAsset) {
    engine::Object* target = hotspot.object();
    if (parameter.parameterType == ParameterType::SceneObject) {
        // A constant ID of 0 counts as having none. With an ID, both the object and the ID are
        // stored; without one, a scene list still gets the plain object, while an asset's
        // parameter keeps its old value and a warning is logged.
        const ConstantID* id = target->GetComponent<ConstantID>();
        if (id && id->constantID != 0) {
            parameter.SetValue(target, id->constantID);
        } else if (!inAsset) {
            parameter.SetValue(target);
        } else {
            FWDebug::LogWarning("Cannot set the value of parameter " + std::to_string(parameter.ID) + " ('" +
                                    parameter.label + "') as " + target->name() +
                                    " has no Constant ID component.",
                                target);
        }
    } else if (parameter.parameterType == ParameterType::ComponentVariable) {
        // Only the Variables component is swapped. The parameter's intValue is passed back in
        // unchanged, so it goes on selecting the same entry, now on this hotspot's component. A
        // hotspot with no Variables leaves the parameter as it was.
        if (Variables* variables = target->GetComponent<Variables>())
            parameter.SetValue(variables, parameter.intValue);
    }
}

// Accepts null, so the result of GetParameter can be passed straight in. A parameter of another
// type is left alone. An itemID of -1, meaning no item, is written too and replaces the item of an
// earlier run.
void SetItemParameter(ActionParameter* parameter, int itemID) {
    if (parameter && parameter->parameterType == ParameterType::InventoryItem) parameter->SetValue(itemID);
}

}  // namespace

void PlayerInteraction::OnEnable() {
    // The layer number becomes a bit mask: layer 8 gives 1 << 8 = 256. DetectHotspot builds its
    // own mask from the settings and does not read this field.
    if (const SettingsManager* settings = KickStarter::settingsManager())
        hotspotLayerMask = 1 << settings->hotspotLayer;
}

void PlayerInteraction::OnDisable() {
    // Its routines stop with it.
    inPreInteractionCutscene = false;
    // The handle is only forgotten here, not passed to StopRoutine. Clearing it keeps a later
    // ClickButton or StopInteraction from stopping a routine that has already gone.
    routine_ = 0;
    hotspotMovingTo.Reset();
}

// ---- Labels ----

std::string PlayerInteraction::GetInteractionLabel(int language) const {
    Hotspot* active = hotspot.get();
    if (!active) return "";
    // -1 stands for no chosen cursor icon, and is what GetFullLabel receives unless the branch for
    // choosing the interaction first replaces it.
    int cursorID = -1;
    RuntimeInventory* selection = KickStarter::runtimeInventory();
    const bool itemSelected = selection && InvInstance::IsValid(selection->SelectedInstance());
    const SettingsManager* settings = KickStarter::settingsManager();
    // With the interactions chosen from a menu of them, the hotspot has no chosen interaction yet.
    const bool cycles = settings && settings->selectInteractions != SelectInteractions::ClickingMenu;
    if (itemSelected) {
        // The selected item's prefix ("Use <item> on"), whatever the method.
    } else if (Method() == FW_InteractionMethod::ChooseInteractionThenHotspot) {
        if (PlayerCursor* cursor = KickStarter::playerCursor()) cursorID = cursor->GetSelectedCursorID();
    } else if (Method() == FW_InteractionMethod::ChooseHotspotThenInteraction && cycles) {
        // GetSelectedButton is not const, though it only reads, hence the cast. It returns null
        // when the index no longer fits the enabled interactions, and the label then falls through
        // to the hotspot's general one.
        if (Button* selected = const_cast<PlayerInteraction*>(this)->GetSelectedButton()) {
            RuntimeInventory* inventory = KickStarter::runtimeInventory();
            InvInstancePtr item;
            // Only an inventory button needs an item for its label, so the carried instance is
            // looked up just for that kind; for use and examine buttons the item stays null.
            if (inventory && selected->invID >= 0 &&
                active->GetButtonInteractionType(selected) == HotspotInteractionType::Inventory)
                item = inventory->GetInstance(selected->invID);
            return selected->GetFullLabel(*active, item.get(), language);
        }
    }
    return active->GetFullLabel(language, cursorID);
}

void PlayerInteraction::UpdateInteractionLabel() {
    // The approach label counts only while hotspotMovingTo still resolves, so text left from a
    // hotspot that has since been destroyed is ignored and the normal label returns.
    if (hotspotMovingTo.get() && !movingToHotspotLabel_.empty())
        hotspotLabel_ = movingToHotspotLabel_;
    else
        hotspotLabel_ = GetInteractionLabel(0);
}

// The button is handed out only while its hotspot still exists, because button_ points into that
// hotspot. Both fields are set by ClickButton and stay set while the response runs.
const Button* PlayerInteraction::GetActiveButton() const {
    return hotspotRunning_.get() ? button_ : nullptr;
}

// Falls back to the hotspot recorded by ClickButton or by the menu branch of HandleClick, so a
// caller still gets the clicked hotspot after detection has cleared the active one.
Hotspot* PlayerInteraction::GetLastOrActiveHotspot() const {
    if (Hotspot* active = hotspot.get()) return active;
    return lastHotspot.get();
}

// ---- Detection ----

Hotspot* PlayerInteraction::DetectHotspot() const {
    // A manually set hotspot overrides the detection setting completely. If it is inactive the
    // answer is null, and the search does not go on to the pointer or the player's surroundings.
    if (Hotspot* manual = manualHotspot.get()) return manual->IsActive() ? manual : nullptr;
    const SettingsManager* settings = KickStarter::settingsManager();
    const HotspotDetection detection = settings ? settings->hotspotDetection : HotspotDetection::MouseOver;
    if (detection == HotspotDetection::PlayerVicinity) {
        Player* player = KickStarter::player();
        // The detector is looked up in the player's children on each call, so a changed player is
        // picked up at once. No player or no detector means no hotspot.
        DetectHotspots* detector =
            player ? player->object()->GetComponentInChildren<DetectHotspots>() : nullptr;
        return detector ? detector->GetSelected() : nullptr;
    }
    // With any other detection setting, a hotspot becomes active here only through manualHotspot.
    if (detection != HotspotDetection::MouseOver) return nullptr;

    engine::Camera* camera = KickStarter::CameraMain();
    PlayerInput* input = KickStarter::playerInput();
    if (!camera || !input) return nullptr;
    const int mask = settings ? 1 << settings->hotspotLayer : 1;
    const engine::Ray ray = camera->ScreenPointToRay(input->GetMousePosition());
    // 2D colliders lie in the plane z = 0 (a ray along that plane is read where it starts).
    engine::Vector3 onPlane = ray.origin;
    // Solves origin.z + t * direction.z = 0 for t. With origin (0, 0, -10) and direction (0.1, 0,
    // 1), t is 10 and the point is (1, 0, 0). The threshold keeps a ray nearly parallel to the
    // plane from dividing by almost zero.
    if (std::fabs(ray.direction.z) > 1e-6f)
        onPlane = ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
    // 2D colliders are asked first, so a 2D hotspot wins over a 3D one under the same pointer.
    // Colliders without an active hotspot are passed over, and the first one that has one is
    // taken.
    for (engine::Collider* collider : engine::Physics2D::OverlapPointAll({onPlane.x, onPlane.y}, mask))
        if (Hotspot* found = ActiveHotspotOf(collider)) return found;
    // Only the collider the ray hits is considered: if it carries no active hotspot the result is
    // null, even when a hotspot lies behind it on the same layer.
    if (auto hit = engine::Physics::Raycast(ray, std::numeric_limits<float>::infinity(), mask))
        return ActiveHotspotOf(hit->collider.get());
    return nullptr;
}

void PlayerInteraction::SetActiveHotspot(Hotspot* value) {
    Hotspot* old = hotspot.get();
    // UpdateInteraction calls this every gameplay frame, so the early return matters: without it
    // the interaction index would be reset each frame and cycling could never move past the first
    // interaction.
    if (old == value) return;
    if (old) old->Deselect();
    hotspot = value;
    // Must come after the assignment above, because ResetInteractionIndex and ShowHotspotCursor
    // both read the hotspot field rather than the argument.
    ResetInteractionIndex();
    if (value) value->Select();
    ShowHotspotCursor();
}

// A click on the hotspot under the pointer uses its first use interaction when the method is
// context-sensitive (or the hotspot takes one click): the cursor shows that interaction's icon.
void PlayerInteraction::ShowHotspotCursor() {
    PlayerCursor* cursor = KickStarter::playerCursor();
    if (!cursor) return;
    // A null icon is passed on purpose when nothing applies, so the icon of the previous hotspot
    // does not linger on the cursor.
    const CursorIconBase* icon = nullptr;
    Hotspot* active = hotspot.get();
    const CursorManager* cursors = KickStarter::cursorManager();
    if (active && cursors && (Method() == FW_InteractionMethod::ContextSensitive || active->oneClick) &&
        active->HasContextUse())
        icon = cursors->GetCursorIcon(active->GetFirstUseButton()->iconID);
    cursor->SetHotspotIcon(icon);
}

void PlayerInteraction::UpdateHotspotIcons() {
    const SettingsManager* settings = KickStarter::settingsManager();
    StateHandler* state = KickStarter::stateHandler();
    if (!settings || !state) return;
    const bool hideUnhandled =
        settings->interactionMethod == FW_InteractionMethod::ChooseInteractionThenHotspot &&
        settings->hideUnhandledHotspots;
    const bool showIcons = settings->hotspotIconDisplay != HotspotIconDisplay::Never;
    state->Hotspots().ForEach([&](Hotspot* hotspot) {
        // The return leaves only the lambda, so a hidden hotspot skips its icon update while the
        // remaining hotspots are still visited.
        if (hideUnhandled && !hotspot->UpdateUnhandledVisibility()) return;
        if (showIcons) hotspot->UpdateIcon();
    });
}

void PlayerInteraction::DrawHotspotIcons() {
    const SettingsManager* settings = KickStarter::settingsManager();
    StateHandler* state = KickStarter::stateHandler();
    // Icons drawn in world space are not handled by this pass; it covers the screen-space setting
    // only.
    if (!settings || !state || settings->hotspotIconDisplay == HotspotIconDisplay::Never ||
        settings->hotspotDrawing != ScreenWorld::ScreenSpace)
        return;
    state->Hotspots().ForEach([](Hotspot* hotspot) { hotspot->DrawIcon(); });
}

// The argument has no effect. The deselection lasts only until the next gameplay frame, when
// UpdateInteraction detects afresh and may select the same hotspot again.
void PlayerInteraction::DeselectHotspot(bool /*isInstant*/) {
    SetActiveHotspot(nullptr);
}

// ---- The frame ----

void PlayerInteraction::UpdateInteraction() {
    PlayerInput* input = KickStarter::playerInput();
    // Last frame's drag state is kept before the new one is read, so the moment of release shows
    // as true followed by false. The state is updated outside gameplay too, so a drag that ended
    // during a cutscene is not taken for a release once gameplay resumes.
    const bool draggedItem = draggingItem_;
    draggingItem_ = input && input->GetDragState() == DragState::Inventory;
    if (!InGameplay()) {
        // Outside gameplay the active hotspot is dropped, except while the player is on the way to
        // one: a blocking approach may itself be what ended normal play.
        if (!hotspotMovingTo.get()) SetActiveHotspot(nullptr);
        ignoreInputThisFrame_ = false;
        return;
    }
    // Detection has to come before input, since cycling, item release and clicks all act on the
    // hotspot found in this frame.
    SetActiveHotspot(DetectHotspot());
    HandleInteractionInput();
    if (draggedItem && !draggingItem_) ReleaseDraggedItem();
    Hotspot* active = hotspot.get();
    if (input && active && !ignoreInputThisFrame_) {
        const MouseState state = input->GetMouseState(true);
        if (state == MouseState::SingleClick || state == MouseState::DoubleClick)
            HandleClick(*active, false);
        else if (state == MouseState::RightClick)
            HandleClick(*active, true);
    }
    // Cleared at the end of the pass, so a request to ignore input also holds for the ClickButton
    // calls made during this pass, which test the same flag.
    ignoreInputThisFrame_ = false;
}

// A dragged item let go over a hotspot is used on it, as a click with the item selected would; let
// go anywhere else, it is put back (with drag-and-drop, an item is only selected while dragged).
void PlayerInteraction::ReleaseDraggedItem() {
    const SettingsManager* settings = KickStarter::settingsManager();
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    // Without drag-and-drop an item stays selected between clicks, so letting go of the button
    // must neither use it nor put it back.
    if (!settings || !settings->inventoryDragDrop || !inventory) return;
    InvInstancePtr selected = inventory->SelectedInstance();
    if (!InvInstance::IsValid(selected)) return;
    if (Hotspot* active = hotspot.get())
        ClickButton(InteractionType::Inventory, -1, selected, active);
    else
        inventory->SetNull();
}

// The interaction buttons: "DefaultInteraction" goes back to the first interaction; the cycling
// buttons step through the interactions (the cursor's icons when the interaction is chosen first).
void PlayerInteraction::HandleInteractionInput() {
    PlayerInput* input = KickStarter::playerInput();
    if (!input) return;
    const bool next = input->InputGetButtonDown("CycleInteractions", false) ||
                      input->InputGetButtonDown("CycleInteractionsRight", false);
    const bool previous = input->InputGetButtonDown("CycleInteractionsLeft", false);
    const bool reset = input->InputGetButtonDown("DefaultInteraction", false);
    if (!next && !previous && !reset) return;

    if (Method() == FW_InteractionMethod::ChooseInteractionThenHotspot) {
        PlayerCursor* cursor = KickStarter::playerCursor();
        const CursorManager* cursors = KickStarter::cursorManager();
        if (!cursor || !cursors) return;
        if (reset) {
            cursor->SetSelectedCursorID(-1);
            return;
        }
        // The list starts with -1, the state with no icon chosen, so cycling passes through it as
        // well as through the icons that allow cycling.
        std::vector<int> ids{-1};
        for (const CursorIcon& icon : cursors->cursorIcons)
            if (!icon.dontCycle) ids.push_back(icon.id);
        // If the current icon is not in the list, for instance because it is marked dontCycle, the
        // position stays 0 and cycling starts from the -1 entry.
        int at = 0;
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == cursor->GetSelectedCursorID()) at = static_cast<int>(i);
        const int count = static_cast<int>(ids.size());
        // Adding count before taking one away keeps the left operand from going negative. With ids
        // {-1, 0, 2}, stepping back from position 0 gives (0 + 3 - 1) % 3 = 2, which is icon 2.
        // When both directions are pressed, next wins.
        at = next ? (at + 1) % count : (at + count - 1) % count;
        cursor->SetSelectedCursorID(ids[static_cast<size_t>(at)]);
        return;
    }
    const SettingsManager* settings = KickStarter::settingsManager();
    // In this setup the cycling buttons choose among the hotspots near the player instead of the
    // interactions of one hotspot. Choosing a hotspot first and then its interaction is excepted,
    // since there the buttons are needed for the interactions.
    if (settings && settings->hotspotDetection == HotspotDetection::PlayerVicinity &&
        settings->hotspotsInVicinity == HotspotsInVicinity::CycleMultiple &&
        Method() != FW_InteractionMethod::ChooseHotspotThenInteraction) {
        Player* player = KickStarter::player();
        if (DetectHotspots* detector =
                player ? player->object()->GetComponentInChildren<DetectHotspots>() : nullptr) {
            if (next) detector->SetNextHotspot();
            if (previous) detector->SetPreviousHotspot();
        }
        return;
    }
    if (reset)
        ResetInteractionIndex();
    else if (next)
        SetNextInteraction();
    else
        SetPreviousInteraction();
}

// Chooses by priority: a selected item comes first, then the one-click rules, then the rules of
// the interaction method. With CustomScript a click does nothing here.
void PlayerInteraction::HandleClick(Hotspot& clicked, bool isRightClick) {
    PlayerInput* input = KickStarter::playerInput();
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    const CursorManager* cursors = KickStarter::cursorManager();
    const FW_InteractionMethod method = Method();
    if (method == FW_InteractionMethod::CustomScript) return;

    InvInstancePtr selected = inventory ? inventory->SelectedInstance() : nullptr;
    if (InvInstance::IsValid(selected)) {
        if (isRightClick) return;  // the inventory's own pass deselects it
        ClickButton(InteractionType::Inventory, -1, selected, &clicked);
        return;
    }

    // A hotspot that counts as a single interaction follows the context-sensitive rules whatever
    // the method: left click uses, right click examines.
    if (method == FW_InteractionMethod::ContextSensitive || clicked.IsSingleInteraction()) {
        if (!isRightClick) {
            if (clicked.HasContextUse()) {
                // Cursor ID -1 asks ClickButton for the first use button instead of one matching
                // an icon.
                ClickButton(InteractionType::Use, -1, nullptr, &clicked);
            } else if (Marker* marker = clicked.walkToMarker.get()) {
                // Nothing to use here, but the hotspot says where to stand.
                StopInteraction();
                // The running approach was cancelled just above, so its routine cannot go on to
                // run its response after the player has been sent to this marker. A double click
                // makes the player run.
                if (Player* player = KickStarter::player())
                    player->MoveToMarker(*marker,
                                         input && input->GetMouseState(true) == MouseState::DoubleClick);
                if (input) input->ResetMouseClick();
            }
        } else if (clicked.HasContextLook() &&
                   (!cursors || cursors->lookUseCursorAction != LookUseCursorAction::RightClickCyclesModes)) {
            ClickButton(InteractionType::Examine, -1, nullptr, &clicked);
        }
        return;
    }

    if (isRightClick) return;
    if (method == FW_InteractionMethod::ChooseInteractionThenHotspot) {
        PlayerCursor* cursor = KickStarter::playerCursor();
        const int cursorID = cursor ? cursor->GetSelectedCursorID() : -1;
        // The look cursor examines only where the hotspot offers it. Otherwise its ID goes through
        // as a use, so ClickButton can look for a use button with that icon and then for an
        // unhandled response.
        if (cursors && cursorID >= 0 && cursorID == cursors->lookCursor_ID && clicked.provideLookInteraction)
            ClickButton(InteractionType::Examine, cursorID, nullptr, &clicked);
        else
            ClickButton(InteractionType::Use, cursorID, nullptr, &clicked);
        return;
    }

    // ChooseHotspotThenInteraction.
    const SettingsManager* settings = KickStarter::settingsManager();
    // Missing settings are treated like ClickingMenu. No routine starts on this path: the hotspot
    // is remembered in lastHotspot, the click is consumed and the menus are told which hotspot was
    // clicked.
    if (!settings || settings->selectInteractions == SelectInteractions::ClickingMenu) {
        // The interaction menus take over from here.
        lastHotspot = &clicked;
        if (input) input->ResetMouseClick();
        if (inventory) inventory->Call_OnEnableInteractionMenus(&clicked, nullptr);
        return;
    }
    // The button must be read before ClickButton is called, because ClickButton moves or resets
    // the interaction index.
    Button* chosen = GetSelectedButton();
    if (!chosen) return;
    switch (clicked.GetButtonInteractionType(chosen)) {
        case HotspotInteractionType::Use:
            // The button is passed on by its icon, not by pointer. ClickButton searches again and
            // takes the first enabled use button with that icon, so of two buttons sharing an icon
            // the earlier one runs.
            ClickButton(InteractionType::Use, chosen->iconID, nullptr, &clicked);
            break;
        case HotspotInteractionType::Examine:
            ClickButton(InteractionType::Examine, -1, nullptr, &clicked);
            break;
        case HotspotInteractionType::Inventory: {
            InvInstancePtr item = inventory ? inventory->GetInstance(chosen->invID) : nullptr;
            // The player may no longer carry the item this interaction needs; then there is no
            // instance and the click does nothing.
            if (item) ClickButton(InteractionType::Inventory, -1, item, &clicked);
            break;
        }
        default:
            break;
    }
}

// ---- Cycling ----

void PlayerInteraction::SetNextInteraction() {
    if (Hotspot* active = hotspot.get()) {
        interactionIndex = active->GetNextInteraction(interactionIndex);
        // The position is also stored on the hotspot itself. ResetInteractionIndex changes only
        // this object's index and leaves the stored one alone.
        active->lastInteractionIndex = interactionIndex;
    }
}

void PlayerInteraction::SetPreviousInteraction() {
    if (Hotspot* active = hotspot.get()) {
        interactionIndex = active->GetPreviousInteraction(interactionIndex);
        active->lastInteractionIndex = interactionIndex;
    }
}

void PlayerInteraction::ResetInteractionIndex() {
    Hotspot* active = hotspot.get();
    interactionIndex = active ? active->FindFirstEnabledInteraction() : -1;
}

Button* PlayerInteraction::GetSelectedButton() {
    Hotspot* active = hotspot.get();
    if (!active || interactionIndex < 0) return nullptr;
    std::vector<Button*> buttons = active->GetEnabledInteractions();
    // The index counts along the enabled interactions, a list that can shrink after the index was
    // set. With index 2 and only two buttons left enabled, the result is null instead of a read
    // past the end.
    return interactionIndex < static_cast<int>(buttons.size())
               ? buttons[static_cast<size_t>(interactionIndex)]
               : nullptr;
}

// ---- Choosing the button ----

void PlayerInteraction::ClickButton(InteractionType interactionType, int selectedCursorID,
                                    InvInstancePtr selectedInstance, Hotspot* clickedHotspot) {
    // Turns a click into a chosen button and a new UseObject routine, replacing whatever approach
    // was running. The order matters: the double click and the old destination are read first,
    // then the old approach is torn down, then the button is chosen.
    if (ignoreInputThisFrame_) return;
    PlayerInput* input = KickStarter::playerInput();
    // Both values are needed at the very end but are destroyed on the way: hotspotMovingTo is
    // reset and ResetMouseClick consumes the click.
    Hotspot* wasMovingTo = hotspotMovingTo.get();
    const bool isDoubleClick = input && input->GetMouseState(true) == MouseState::DoubleClick;

    inPreInteractionCutscene = false;
    // The old routine is stopped before its shared fields change. A stopped routine does not reach
    // its own clean-up, so this method clears the approach state for it.
    if (routine_) StopRoutine(routine_);
    routine_ = 0;
    // Kept for RunResponse, which needs the cursor to find a fallback when an unhandled-use button
    // has no list of its own.
    lastClickedCursorID = selectedCursorID;

    if (clickedHotspot) {
        SetActiveHotspot(clickedHotspot);
        lastHotspot = clickedHotspot;
    }
    // With no hotspot passed in, the click applies to the one already active.
    Hotspot* target = hotspot.get();
    if (!target) {
        FWDebug::LogWarning("Cannot process Hotspot interaction, because no Hotspot was set!");
        return;
    }

    // A new click ends the approach in progress (a double click on the same hotspot was noted above).
    if (Player* player = KickStarter::player()) player->Halt();
    hotspotMovingTo.Reset();
    movingToHotspotLabel_.clear();
    // Listeners hear of an abandoned approach only when the target changes. Clicking again on the
    // hotspot being walked to counts as continuing, so no event is raised.
    if (wasMovingTo && wasMovingTo != target)
        if (EventManager* events = KickStarter::eventManager())
            events->Call_OnHotspotStopMovingTo(wasMovingTo);
    const SettingsManager* settings = KickStarter::settingsManager();
    if (settings) {
        const FW_InteractionMethod method = settings->interactionMethod;
        // Cycling here affects the next click only: the button for this one is found from the
        // arguments, not from interactionIndex.
        if (method == FW_InteractionMethod::ChooseHotspotThenInteraction &&
            settings->selectInteractions == SelectInteractions::CyclingCursorAndClickingHotspot) {
            if (settings->autoCycleWhenInteract)
                SetNextInteraction();
            else
                ResetInteractionIndex();
        } else if (method == FW_InteractionMethod::ChooseInteractionThenHotspot &&
                   settings->autoCycleWhenInteract) {
            if (PlayerCursor* cursor = KickStarter::playerCursor()) cursor->SetSelectedCursorID(-1);
        }
    }
    if (input) input->ResetMouseClick();

    Button* chosen = nullptr;
    switch (interactionType) {
        case InteractionType::Inventory:
            if (InvInstance::IsValid(selectedInstance) && target->provideInvInteraction) {
                const bool canGive = settings && settings->CanGiveItems();
                for (Button& b : target->invButtons) {
                    if (b.invID != selectedInstance->itemID || b.isDisabled) continue;
                    // When items can be given as well as used, the button's mode must match too,
                    // so a hotspot can answer differently to giving and to using the same item.
                    if (canGive && b.selectItemMode != selectedInstance->selectItemMode) continue;
                    chosen = &b;
                    break;
                }
            }
            // A disabled button for this item was skipped above, so the item falls through to the
            // general unhandled button, just as an item with no button does.
            if (!chosen && InvInstance::IsValid(selectedInstance) && target->provideUnhandledInvInteraction)
                chosen = &target->unhandledInvButton;
            break;
        case InteractionType::Examine:
            if (target->provideLookInteraction) chosen = &target->lookButton;
            break;
        case InteractionType::Use: {
            if (target->provideUseInteraction) {
                if (selectedCursorID == -1) {
                    chosen = target->GetFirstUseButton();
                } else {
                    // A hotspot with use buttons for icons 0 and 3, clicked with cursor 3, gives
                    // the second. If that one is disabled, chosen stays null and the unhandled
                    // handling below takes over.
                    for (Button& b : target->useButtons)
                        if (b.iconID == selectedCursorID && !b.isDisabled) {
                            chosen = &b;
                            break;
                        }
                }
            }
            const CursorManager* cursors = KickStarter::cursorManager();
            if (!chosen && cursors && cursors->allowUnhandledIcons) {
                if (target->provideUnhandledUseInteraction && !target->unhandledUseButton.isDisabled) {
                    chosen = &target->unhandledUseButton;
                    // The shared unhandled button takes on the clicked icon, so whoever reads it
                    // during this interaction sees which icon was used. The value stays on the
                    // hotspot until the next unhandled use.
                    chosen->iconID = selectedCursorID;
                } else {
                    // This response runs at once, with no approach, no routine and no interact
                    // event; the selected item is then cleared.
                    RunUnhandledHotspotInteraction(cursors->GetUnhandledInteraction(selectedCursorID), target,
                                                   cursors->passUnhandledHotspotAsParameter);
                    if (RuntimeInventory* inventory = KickStarter::runtimeInventory()) inventory->SetNull();
                    return;
                }
            }
            break;
        }
    }
    // The look and unhandled-item buttons were taken without testing isDisabled, so they are
    // filtered here.
    if (chosen && chosen->isDisabled) chosen = nullptr;
    // An item with no matching button still goes on with a null button, because RunInteraction may
    // find an unhandled response on the item or in the inventory manager. Use and examine stop
    // here.
    if (!chosen && interactionType != InteractionType::Inventory) return;

    // Both fields must be set before the routine starts, since UseObject reads its target and
    // button from them.
    button_ = chosen;
    hotspotRunning_ = target;
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnInteractHotspot(target, chosen);
    // The double click counts only on the hotspot the player was already walking to.
    // Double-clicking a different hotspot starts an ordinary approach there.
    routine_ = StartRoutine(UseObject(std::move(selectedInstance), isDoubleClick && wasMovingTo == target));
}

void PlayerInteraction::RunUnhandledHotspotInteraction(const ActionListAsset* asset, Hotspot* target,
                                                       bool passHotspot) {
    if (!asset) return;
    if (passHotspot && target && asset->NumParameters() > 0) {
        // Only the first parameter receives the hotspot. It is written as an asset parameter, so a
        // scene-object parameter needs the hotspot to have a constant ID. A list without
        // parameters runs unchanged.
        std::vector<ActionParameter>* parameters = asset->GetParameters();
        if (!parameters->empty()) SetHotspotParameter(parameters->front(), *target, true);
    }
    asset->Interact();
}

void PlayerInteraction::StopInteraction() {
    if (routine_) StopRoutine(routine_);
    routine_ = 0;
    inPreInteractionCutscene = false;
    button_ = nullptr;
    hotspotRunning_.Reset();
    // Comes last and finds the approach through hotspotMovingTo, which must therefore not be reset
    // earlier in this method, or the player would not be halted and no event raised.
    StopMovingToHotspot();
}

void PlayerInteraction::StopMovingToHotspot() {
    Hotspot* movingTo = hotspotMovingTo.get();
    if (!movingTo) return;
    // The approach is cleared before the event goes out, so a listener that calls back in finds
    // none in progress and cannot trigger the event twice.
    hotspotMovingTo.Reset();
    movingToHotspotLabel_.clear();
    if (Player* player = KickStarter::player()) player->Halt();
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnHotspotStopMovingTo(movingTo);
}

// ---- Approach and run ----

engine::Routine PlayerInteraction::UseObject(InvInstancePtr selectedInstance, bool isDoubleClick) {
    // The routine takes its hotspot and button into locals, but hotspotRunning_ remains the test
    // of whether the hotspot still exists. After a wait the local target may be used only once
    // targetAlive has returned true.
    Hotspot* target = hotspotRunning_.get();
    Button* chosen = button_;
    EventManager* events = KickStarter::eventManager();

    bool run = false;
    bool arriveAtOnce = false;
    if (isDoubleClick) {
        if (events) events->Call_OnDoubleClickHotspot(target, chosen);
        const FW_InteractionMethod method = Method();
        const bool applies = method == FW_InteractionMethod::ContextSensitive ||
                             (method != FW_InteractionMethod::CustomScript && target->oneClick);
        if (applies) {
            run = target->doubleClickingHotspot == DoubleClickingHotspot::MakesPlayerRun;
            arriveAtOnce =
                target->doubleClickingHotspot == DoubleClickingHotspot::TriggersInteractionInstantly;
        }
    }

    // A null button, which happens for an unhandled item, counts as DoNothing. It therefore never
    // reaches the walking code, where chosen is used without a check.
    const PlayerAction action = chosen ? chosen->playerAction : PlayerAction::DoNothing;
    const bool walks = action == PlayerAction::WalkTo || action == PlayerAction::WalkToMarker;
    if (!walks) {
        hotspotMovingTo.Reset();
        if (action == PlayerAction::TurnToFace) inPreInteractionCutscene = true;
    } else {
        // A blocking button sets this flag for the length of the walk; a non-blocking one leaves
        // it off, and the active hotspot is then kept below if there is a player.
        if (chosen->isBlocking) inPreInteractionCutscene = true;
        hotspotMovingTo = target;
        movingToHotspotLabel_ = chosen->GetFullLabel(*target, selectedInstance.get(), 0);
    }
    if (!KickStarter::player() || inPreInteractionCutscene || action == PlayerAction::DoNothing)
        SetActiveHotspot(nullptr);

    // Every wait below may outlive the hotspot or the player: both are looked up again after it.
    const std::function<bool()> targetAlive = [this] { return hotspotRunning_.get() != nullptr; };

    if (Player* player = KickStarter::player(); player && action != PlayerAction::DoNothing) {
        // The player also starts turning before a walk, but only TurnToFace waits for the turn to
        // finish. DoNothing skips this and goes straight to the response.
        player->TurnToFace(target->GetFacingPosition(), false);
        if (action == PlayerAction::TurnToFace) {
            while (targetAlive() && KickStarter::player() && KickStarter::player()->IsTurning())
                co_await engine::WaitPhysicsStep();
        }
    }

    if (walks && targetAlive() && KickStarter::player()) {
        Player* player = KickStarter::player();
        // WalkToMarker on a hotspot without a marker falls back to the hotspot's own position.
        Marker* marker = action == PlayerAction::WalkToMarker ? target->walkToMarker.get() : nullptr;
        const engine::Vector3 destination = marker ? marker->Position() : target->transform().position();
        // When no path can be calculated, the player is given a straight path with the destination
        // as its only point, so the approach still goes ahead.
        if (!player->MoveToPoint(destination, run)) {
            if (marker)
                FWDebug::LogWarning("Cannot calculate path to Hotspot " + target->GetName() +
                                        "'s marker.  Moving without pathfinding!",
                                    target);
            player->SetPath({destination}, run);
        }
        // The player sent somewhere else meanwhile (a click on the ground) gives up the approach.
        const std::function<bool()> sentElsewhere = [&destination] {
            // A missing player counts as sent elsewhere. The loops below test this before they use
            // KickStarter::player(), and that order keeps them from using a null player.
            Player* walker = KickStarter::player();
            if (!walker) return true;
            const std::vector<engine::Vector3>& path = walker->GetPath();
            // Compares the end of the current path with the destination. The limit is on the
            // squared distance, so 1e-4 means 0.01 units: an end point 0.005 away gives 0.000025
            // and still counts as the same place.
            return walker->IsMoving() && !path.empty() && (path.back() - destination).SqrMagnitude() > 1e-4f;
        };
        if (arriveAtOnce) {
            player->Teleport(destination);
        } else if (chosen->setProximity) {
            // The walk gets 0.6 seconds before the distance is tested, so a player already within
            // reach still sets off instead of stopping at once.
            co_await engine::WaitSeconds(0.6);
            // The distance is compared squared: a proximity of 2 gives 4, and a player 1.5 away
            // has 2.25, which ends the wait while still walking.
            const float reach = chosen->proximity * chosen->proximity;
            while (targetAlive() && !sentElsewhere() && KickStarter::player()->IsMoving() &&
                   (KickStarter::player()->transform().position() - destination).SqrMagnitude() > reach)
                co_await engine::WaitPhysicsStep();
        } else {
            while (targetAlive() && !sentElsewhere() && KickStarter::player()->IsMoving())
                co_await engine::WaitPhysicsStep();
        }
        // The fields are cleared by hand instead of through StopInteraction, because that would
        // halt the player and cancel the walk to the new place.
        if (targetAlive() && sentElsewhere()) {
            if (events) events->Call_OnHotspotStopMovingTo(target);
            hotspotMovingTo.Reset();
            movingToHotspotLabel_.clear();
            inPreInteractionCutscene = false;
            button_ = nullptr;
            hotspotRunning_.Reset();
            routine_ = 0;
            co_return;
        }
        if (!targetAlive()) {
            // The halt is made here because hotspotMovingTo refers to the same lost hotspot:
            // StopMovingToHotspot, finding nothing there, would return before halting the player.
            if (Player* walker = KickStarter::player()) walker->Halt();
            routine_ = 0;  // this routine is ending; it must not stop itself
            StopInteraction();
            co_return;
        }
        if (Player* arrived = KickStarter::player()) {
            // At a marker the player takes the marker's own direction, and faceAfter is not
            // considered. Without a marker the player turns to the hotspot only if the button asks
            // for it.
            if (marker) {
                const engine::Vector3 forward = marker->ForwardDirection();
                arrived->SetLookDirection({forward.x, forward.y}, false);
            } else if (chosen->faceAfter) {
                arrived->TurnToFace(target->GetFacingPosition(), false);
            }
            while (targetAlive() && KickStarter::player() && KickStarter::player()->IsTurning())
                co_await engine::WaitPhysicsStep();
        }
        if (!targetAlive()) {
            if (Player* walker = KickStarter::player()) walker->Halt();
            routine_ = 0;  // this routine is ending; it must not stop itself
            StopInteraction();
            co_return;
        }
        if (events) events->Call_OnHotspotReach(target, chosen);
    }

    // Covers the path without walking, where the hotspot may have gone during the wait for the
    // turn.
    if (!targetAlive()) {
        routine_ = 0;
        StopInteraction();
        co_return;
    }
    // With a proximity set, the player can still be walking at this point and must be stopped
    // before the response runs.
    if (walks)
        if (Player* player = KickStarter::player()) player->Halt();
    hotspotMovingTo.Reset();
    movingToHotspotLabel_.clear();
    SetActiveHotspot(nullptr);
    inPreInteractionCutscene = false;
    // The approach state is cleared before the response starts, so a response that calls
    // ClickButton or StopInteraction finds no routine to stop and does not cut off this one.
    routine_ = 0;
    if (const SettingsManager* settings = KickStarter::settingsManager();
        settings && settings->alwaysCloseInteractionMenus)
        KickStarter::menusPort().CloseInteractionMenus();
    RunInteraction(*target, chosen, selectedInstance);
    // The hotspot was deselected before the response. If the response did not end gameplay, the
    // one now detected is selected straight away instead of a frame later.
    if (InGameplay()) SetActiveHotspot(DetectHotspot());
}

void PlayerInteraction::RunInteraction(Hotspot& target, Button* chosen, const InvInstancePtr& instance) {
    const SettingsManager* settings = KickStarter::settingsManager();
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    const bool dragDrop = settings && settings->inventoryDragDrop;
    const bool canSelect = settings && settings->CanSelectItems();
    auto clearItem = [&](bool clear) {
        if (clear && inventory) inventory->SetNull();
    };

    if (!chosen && !InvInstance::IsValid(instance)) {
        // Reached when an inventory click had no valid item. Nothing is run, and only the
        // selection is cleared if the settings ask for it.
        clearItem(dragDrop || (canSelect && settings->inventoryDisableLeft));
        return;
    }
    if (!chosen) {
        // An item used where the hotspot has nothing for it.
        const InventoryManagerFields* manager = inventory_core::Manager();
        // The item's own list comes first. Failing that, the inventory manager supplies one for
        // giving or for using, according to the item's mode; if that is null too, nothing runs.
        const ActionListAsset* asset = instance->invItem->unhandledActionList.get();
        if (!asset && manager)
            asset = instance->selectItemMode == SelectItemMode::Give ? manager->unhandledGive.get()
                                                                     : manager->unhandledHotspot.get();
        RunUnhandledHotspotInteraction(asset, &target, manager && manager->passUnhandledHotspotAsParameter);
        clearItem(dragDrop || (canSelect && settings->inventoryDisableUnhandled));
        return;
    }
    // The selection is cleared before the response, so the response can select another item
    // without having it taken away again. RunResponse reads the item from instance and not from
    // the selection.
    clearItem(dragDrop || (settings && settings->inventoryDisableDefined));
    RunResponse(target, *chosen, instance);
}

void PlayerInteraction::RunResponse(Hotspot& target, Button& chosen, const InvInstancePtr& instance) {
    const int itemID = InvInstance::IsValid(instance) ? instance->itemID : -1;
    const bool isUnhandledUse =
        target.GetButtonInteractionType(&chosen) == HotspotInteractionType::UnhandledUse;
    // Applies only to the hotspot's unhandled-use button. When that has no list to run, the cursor
    // manager's unhandled list for the last clicked icon runs instead; for other buttons a missing
    // list means nothing happens.
    auto cursorFallback = [&] {
        if (!isUnhandledUse) return;
        if (const CursorManager* cursors = KickStarter::cursorManager())
            RunUnhandledHotspotInteraction(cursors->GetUnhandledInteraction(lastClickedCursorID), &target,
                                           cursors->passUnhandledHotspotAsParameter);
    };

    switch (target.interactionSource) {
        case InteractionSource::InScene: {
            Interaction* list = chosen.interaction.Resolve();
            if (!list) {
                cursorFallback();
                return;
            }
            // Parameters are filled before Interact so that the list starts with the current
            // hotspot and item. A negative parameter ID means that the button passes nothing.
            if (chosen.parameterID >= 0)
                if (ActionParameter* parameter = list->GetParameter(chosen.parameterID))
                    SetHotspotParameter(*parameter, target, false);
            if (chosen.invParameterID >= 0)
                SetItemParameter(list->GetParameter(chosen.invParameterID), itemID);
            list->Interact();
            return;
        }
        case InteractionSource::AssetFile: {
            const ActionListAsset* asset = chosen.assetFile.get();
            if (!asset) {
                cursorFallback();
                return;
            }
            if (chosen.parameterID >= 0)
                if (ActionParameter* parameter = asset->GetParameter(chosen.parameterID))
                    SetHotspotParameter(*parameter, target, true);
            if (chosen.invParameterID >= 0)
                SetItemParameter(asset->GetParameter(chosen.invParameterID), itemID);
            asset->Interact();
            return;
        }
        case InteractionSource::CustomScript: {
            engine::Object* script = chosen.customScriptObject.Resolve();
            if (!script || chosen.customScriptFunction.empty()) return;
            // The function gets the item's ID as an argument only when an item was used; otherwise
            // it is called without one.
            if (itemID >= 0)
                MessageTargets::Send(script, chosen.customScriptFunction, itemID);
            else
                MessageTargets::Send(script, chosen.customScriptFunction);
            return;
        }
    }
}

}  // namespace fw
