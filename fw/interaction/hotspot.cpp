/*
 * Gives a scene hotspot its run-time behaviour, along with the boundary volume that can restrict
 * it. Waking puts the object on the layer that matches isOn, and enabling or disabling registers
 * or unregisters it with the state handler. The queries answer which buttons are enabled and which
 * label and positions to use, with the selected item taking precedence over the cursor. The icon
 * methods share mainIcon_ and iconAlpha: UpdateIcon sets both, UpdateUnhandledVisibility may then
 * zero the alpha, and DrawIcon only reads them. The Run methods pass a click to PlayerInteraction
 * rather than running a response themselves.
 */
#include "fw/interaction/hotspot.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "fw/characters/player.h"
#include "fw/core/event_manager.h"
#include "fw/core/kick_starter.h"
#include "fw/core/managers/settings_manager.h"
#include "fw/core/state_handler.h"
#include "fw/interaction/player_interaction.h"
#include "fw/inventory/runtime_inventory.h"
#include "fw/ui/cursor_manager.h"
#include "fw/ui/player_cursor.h"

namespace fw {

// ---- InteractiveBoundary ----

void InteractiveBoundary::OnTriggerEnter(engine::Collider& other) {
    Player* player = KickStarter::player();
    // Only a collider on the player's own object counts; one on a child object fails this
    // comparison.
    if (!player || other.object() != player->object()) return;
    for (const auto& present : playersPresent_)
        if (present.get() == player->object()) return;
    playersPresent_.emplace_back(player->object());
}

void InteractiveBoundary::OnTriggerExit(engine::Collider& other) {
    // The test is against the leaving object, not the current player, so an object that was the
    // player when it entered is still removed if another has become the player since.
    std::erase_if(playersPresent_, [&](const engine::Handle<engine::Object>& present) {
        return !present.get() || present.get() == other.object();
    });
}

bool InteractiveBoundary::PlayerIsPresent() const {
    if (forcePresence) return true;
    Player* player = KickStarter::player();
    if (!player) return false;
    // Presence is judged for whoever is the player now. An entry left by a former player does not
    // count for a new one who is still outside.
    return std::any_of(
        playersPresent_.begin(), playersPresent_.end(),
        [&](const engine::Handle<engine::Object>& present) { return present.get() == player->object(); });
}

// ---- Hotspot ----

void Hotspot::VisitFields(FieldVisitor& v) {
    v.Field("hotspotName", hotspotName);
    v.Field("lineID", lineID);
    v.Field("displayLineID", displayLineID);
    v.Field("interactionSource", interactionSource);
    v.Field("provideUseInteraction", provideUseInteraction);
    v.Field("useButtons", useButtons);
    v.Field("useButton", useButton);
    v.Field("oneClick", oneClick);
    v.Field("provideLookInteraction", provideLookInteraction);
    v.Field("lookButton", lookButton);
    v.Field("provideInvInteraction", provideInvInteraction);
    v.Field("invButtons", invButtons);
    v.Field("provideUnhandledUseInteraction", provideUnhandledUseInteraction);
    v.Field("unhandledUseButton", unhandledUseButton);
    v.Field("provideUnhandledInvInteraction", provideUnhandledInvInteraction);
    v.Field("unhandledInvButton", unhandledInvButton);
    v.Field("walkToMarker", walkToMarker);
    v.Field("centrePoint", centrePoint);
    v.Field("centrePointOverrides", centrePointOverrides);
    v.Field("highlight", highlight);
    v.Field("interactiveBoundary", interactiveBoundary);
    v.Field("doubleClickingHotspot", doubleClickingHotspot);
    v.Field("playerTurnsHead", playerTurnsHead);
    v.Field("canBeLowerCase", canBeLowerCase);
    v.Field("isOn", isOn);
}

void Hotspot::Awake() {
    // Content written for the single use slot keeps working.
    if (useButtons.empty() && useButton.IsButtonModified()) useButtons.push_back(useButton);
    // Passing false sets only the layer: isOn already holds the authored value, and waking up is
    // not a change that listeners should hear about.
    if (isOn)
        TurnOn(false);
    else
        TurnOff(false);
}

void Hotspot::OnEnable() {
    if (StateHandler* state = KickStarter::stateHandler()) state->Register(this);
}

void Hotspot::OnDisable() {
    if (StateHandler* state = KickStarter::stateHandler()) state->Unregister(this);
}

void Hotspot::TurnOn(bool manualSet) {
    // The layer is set on every call, even when the hotspot is already on; only the event depends
    // on a real change of state.
    if (const SettingsManager* settings = KickStarter::settingsManager())
        object()->layer = settings->hotspotLayer;
    if (!manualSet) return;
    // The event goes out before isOn changes, so a listener that asks IsOn during it still gets
    // false.
    if (!isOn)
        if (EventManager* events = KickStarter::eventManager()) events->Call_OnTurnHotspot(this, true);
    isOn = true;
}

void Hotspot::TurnOff(bool manualSet) {
    if (const SettingsManager* settings = KickStarter::settingsManager())
        object()->layer = settings->deactivatedLayer;
    if (!manualSet) return;
    // As in TurnOn, listeners run first and still see the old state, here true.
    if (isOn)
        if (EventManager* events = KickStarter::eventManager()) events->Call_OnTurnHotspot(this, false);
    isOn = false;
}

bool Hotspot::IsActive() const {
    // isOn alone is not enough: a disabled component or an inactive object also rules the hotspot
    // out. The boundary is asked last, and a hotspot without one has no restriction on where the
    // player stands.
    if (!isOn || !enabled() || !object()->activeInHierarchy()) return false;
    InteractiveBoundary* boundary = interactiveBoundary.get();
    return !boundary || boundary->PlayerIsPresent();
}

void Hotspot::SetButtonState(Button* button, bool enabled) {
    // The button must be one of this hotspot's own objects, since the lookup goes by address. A
    // copy with equal fields is refused, and so is the older useButton slot, because only the
    // entries of useButtons are searched.
    if (!button || GetButtonInteractionType(button) == HotspotInteractionType::NotFound) return;
    const bool wasDisabled = button->isDisabled;
    button->isDisabled = !enabled;
    // Setting a button to the state it already has raises no event.
    if (wasDisabled != button->isDisabled)
        if (EventManager* events = KickStarter::eventManager())
            events->Call_OnHotspotSetInteractionState(this, button, enabled);
}

Button* Hotspot::GetFirstUseButton() {
    for (Button& b : useButtons)
        if (!b.isDisabled) return &b;
    return nullptr;
}

bool Hotspot::IsSingleInteraction() const {
    // The cast is needed because GetFirstUseButton returns a writable pointer and so is not const;
    // nothing is changed through it here.
    return oneClick && provideUseInteraction && const_cast<Hotspot*>(this)->GetFirstUseButton();
}

bool Hotspot::HasContextUse() const {
    const SettingsManager* settings = KickStarter::settingsManager();
    // Without a settings manager the method counts as context sensitive, so an enabled use button
    // is enough even when oneClick is off.
    const bool contextSensitive =
        !settings || settings->interactionMethod == FW_InteractionMethod::ContextSensitive;
    return (oneClick || contextSensitive) && provideUseInteraction &&
           const_cast<Hotspot*>(this)->GetFirstUseButton();
}

bool Hotspot::HasContextLook() const {
    return provideLookInteraction && !lookButton.isDisabled;
}

HotspotInteractionType Hotspot::GetButtonInteractionType(const Button* button) const {
    if (!button) return HotspotInteractionType::NotFound;
    // Buttons are matched by address, not by content. Adding to or erasing from useButtons or
    // invButtons can move their elements, so a Button pointer kept across such a change may no
    // longer be valid to pass in.
    for (const Button& b : useButtons)
        if (&b == button) return HotspotInteractionType::Use;
    if (button == &lookButton) return HotspotInteractionType::Examine;
    for (const Button& b : invButtons)
        if (&b == button) return HotspotInteractionType::Inventory;
    if (button == &unhandledInvButton) return HotspotInteractionType::UnhandledInventory;
    if (button == &unhandledUseButton) return HotspotInteractionType::UnhandledUse;
    return HotspotInteractionType::NotFound;
}

Button* Hotspot::GetUseButton(int iconID) {
    for (Button& b : useButtons)
        if (b.iconID == iconID) return &b;
    return nullptr;
}

Button* Hotspot::GetInvButton(int invID) {
    for (Button& b : invButtons)
        if (b.invID == invID) return &b;
    return nullptr;
}

bool Hotspot::HasEnabledUseInteraction(int iconID) const {
    // The provide flag switches off the whole group, whatever the single buttons say. GetUseButton
    // looks at neither the flag nor isDisabled, so finding a button there does not mean it can be
    // used.
    if (!provideUseInteraction) return false;
    return std::any_of(useButtons.begin(), useButtons.end(),
                       [&](const Button& b) { return b.iconID == iconID && !b.isDisabled; });
}

bool Hotspot::HasEnabledInvInteraction(int itemID) const {
    if (!provideInvInteraction) return false;
    return std::any_of(invButtons.begin(), invButtons.end(),
                       [&](const Button& b) { return b.invID == itemID && !b.isDisabled; });
}

bool Hotspot::HasInventoryInteraction(const InvItem* item) const {
    return item && HasEnabledInvInteraction(item->id);
}

std::vector<Button*> Hotspot::GetEnabledInteractions() {
    // The list is built anew on each call and points at the hotspot's own buttons, so its entries
    // can be given to SetButtonState. Positions in it shift when a button is enabled or disabled,
    // which matters to anyone who stores an index.
    std::vector<Button*> result;
    if (provideUseInteraction)
        for (Button& b : useButtons)
            if (!b.isDisabled) result.push_back(&b);
    if (provideLookInteraction && !lookButton.isDisabled) result.push_back(&lookButton);
    if (provideInvInteraction)
        for (Button& b : invButtons)
            if (!b.isDisabled) result.push_back(&b);
    return result;
}

int Hotspot::FindFirstEnabledInteraction() {
    // The index counts within the enabled list, not within useButtons, so the first enabled
    // interaction is at 0 whenever there is one.
    return GetEnabledInteractions().empty() ? -1 : 0;
}

int Hotspot::GetNextInteraction(int index) {
    const int count = static_cast<int>(GetEnabledInteractions().size());
    if (count == 0) return -1;
    // With three enabled interactions the index runs 0, 1, 2 and back to 0. A negative index, or
    // one beyond the end because buttons were disabled meanwhile, also restarts at 0.
    return index < 0 || index + 1 >= count ? 0 : index + 1;
}

int Hotspot::GetPreviousInteraction(int index) {
    const int count = static_cast<int>(GetEnabledInteractions().size());
    if (count == 0) return -1;
    // With three enabled interactions, 0 wraps to 2. A stale index of 5 also gives 2, and an index
    // equal to the count reaches 2 by the plain subtraction.
    return index <= 0 || index > count ? count - 1 : index - 1;
}

std::string Hotspot::GetName(int /*language*/) const {
    return hotspotName.empty() ? object()->name() : hotspotName;
}

void Hotspot::SetName(const std::string& name, int newLineID) {
    hotspotName = name;
    // A negative newLineID means the new name has no line of its own, so the display falls back to
    // the authored one: with lineID 12, passing -1 sets displayLineID to 12.
    displayLineID = newLineID >= 0 ? newLineID : lineID;
}

std::string Hotspot::GetFullLabel(int language, int cursorID) const {
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    std::string prefix;
    if (inventory && InvInstance::IsValid(inventory->SelectedInstance())) {
        prefix = ItemHotspotPrefix(*inventory->SelectedInstance(), language);
    } else if (cursorID >= 0) {
        const CursorManager* cursors = KickStarter::cursorManager();
        if (const CursorIcon* icon = cursors ? cursors->GetCursorIcon(cursorID) : nullptr)
            prefix = icon->GetLabel(language);
    }
    std::string name = GetName(language);
    // The name is lowered only when something stands before it: "Look at" and "Old Door" give
    // "Look at old door", while the name alone keeps its capitals. The lambda takes an unsigned
    // char because std::tolower is undefined for negative values other than EOF.
    if (canBeLowerCase && !prefix.empty())
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return AdvGame::CombineLanguageString(prefix, name, false);
}

engine::Vector3 Hotspot::GetFacingPosition() const {
    engine::Object* centre = const_cast<SceneRef<engine::Object>&>(centrePoint).get();
    if (centre && centrePointOverrides != CentrePointOverrides::IconPositionOnly)
        return centre->transform().position();
    // There is no collider step here, unlike in GetIconPosition, so without a centre point the
    // facing and icon positions differ when the collider's middle is away from the object's
    // origin.
    return transform().position();
}

engine::Collider* Hotspot::GetCollider() const {
    return object()->GetComponent<engine::Collider>();
}

engine::Vector3 Hotspot::GetIconPosition() const {
    engine::Object* centre = const_cast<SceneRef<engine::Object>&>(centrePoint).get();
    if (centre && centrePointOverrides != CentrePointOverrides::FacingPositionOnly)
        return centre->transform().position();
    if (engine::Collider* collider = GetCollider()) return collider->bounds().center;
    return transform().position();
}

std::optional<engine::Vector2> Hotspot::GetIconScreenPosition() const {
    engine::Camera* camera = KickStarter::CameraMain();
    if (!camera) return std::nullopt;
    const engine::Vector3 screen = camera->WorldToScreenPoint(GetIconPosition());
    return engine::Vector2{screen.x, screen.y};
}

// ---- Icon ----

const CursorIcon* Hotspot::GetMainIcon() {
    int id = -1;
    if (provideUseInteraction)
        if (const Button* first = GetFirstUseButton()) id = first->iconID;
    // mainIconID_ records which ID mainIcon_ was made from, so the cursor manager is asked only
    // when the ID changes. It starts at kNoIconYet, which differs from -1, so a hotspot without a
    // use button is resolved once as well. A lookup that finds nothing is remembered too.
    if (id != mainIconID_) {
        mainIconID_ = id;
        mainIcon_.reset();
        const CursorManager* cursors = KickStarter::cursorManager();
        const CursorIcon* icon = cursors && id >= 0 ? cursors->GetCursorIcon(id) : nullptr;
        // The icon is held as a copy, so later edits to the cursor manager's icon do not show here
        // until the ID changes or ResetMainIcon is called.
        if (icon && icon->texture) mainIcon_ = *icon;
    }
    return mainIcon_ ? &*mainIcon_ : nullptr;
}

void Hotspot::UpdateIcon() {
    const SettingsManager* settings = KickStarter::settingsManager();
    // Called for its effect on mainIcon_, which DrawIcon reads directly without refreshing it.
    GetMainIcon();
    const Highlight* h = highlight.get();
    // Without a settings manager the icon stays hidden.
    switch (settings ? settings->hotspotIconDisplay : HotspotIconDisplay::Never) {
        case HotspotIconDisplay::Never:
            iconAlpha = 0.0f;
            break;
        case HotspotIconDisplay::Always:
            iconAlpha = 1.0f;
            break;
        case HotspotIconDisplay::OnlyWhenHighlighting:
            // The alpha follows the highlight whatever started it, so a highlight switched on by a
            // script shows the icon even when the hotspot is not selected. At intensity 0.5 the
            // icon is half transparent.
            iconAlpha = h ? h->GetHighlightIntensity() : (selected_ ? 1.0f : 0.0f);
            break;
        case HotspotIconDisplay::OnlyWhenFlashing:
            iconAlpha = h && h->IsFlashing() ? h->GetHighlightIntensity() : 0.0f;
            break;
    }
}

void Hotspot::DrawIcon() {
    if (!IsOn() || iconAlpha <= 0.0f || !mainIcon_) return;
    const std::optional<engine::Vector2> screen = GetIconScreenPosition();
    if (!screen) return;
    const float height = static_cast<float>(engine::World::Instance().screen().height);
    // The camera measures y from the bottom, while the GUI position counts from the top: on a
    // screen 1080 high, an icon at y 300 is drawn at 780.
    mainIcon_->Draw(engine::World::Instance().gui(), {screen->x, height - screen->y}, false,
                    {1.0f, 1.0f, 1.0f, iconAlpha});
}

// Call this after UpdateIcon, which sets iconAlpha again and would undo the hiding done here.
bool Hotspot::UpdateUnhandledVisibility() {
    bool handled = false;
    const RuntimeInventory* inventory = KickStarter::runtimeInventory();
    if (inventory && InvInstance::IsValid(inventory->SelectedInstance())) {
        handled =
            HasEnabledInvInteraction(inventory->SelectedInstance()->itemID) || provideUnhandledInvInteraction;
    } else {
        const PlayerCursor* cursor = KickStarter::playerCursor();
        const int cursorID = cursor ? cursor->GetSelectedCursorID() : -1;
        // A negative ID means no icon has been chosen, which counts as handled, so hotspots stay
        // visible until the player picks one. A missing player cursor gives the same result.
        handled = cursorID < 0 || HasEnabledUseInteraction(cursorID) ||
                  (provideUnhandledUseInteraction && !unhandledUseButton.isDisabled);
    }
    if (!handled) iconAlpha = 0.0f;
    return handled;
}

// ---- Script entry points ----

void Hotspot::RunUseInteraction(int iconID) {
    // Without a PlayerInteraction the request is dropped silently, as in the other Run methods.
    if (PlayerInteraction* interaction = KickStarter::playerInteraction())
        interaction->ClickButton(InteractionType::Use, iconID, nullptr, this);
}

void Hotspot::RunExamineInteraction() {
    if (PlayerInteraction* interaction = KickStarter::playerInteraction())
        interaction->ClickButton(InteractionType::Examine, -1, nullptr, this);
}

void Hotspot::RunInventoryInteraction(int itemID) {
    RuntimeInventory* inventory = KickStarter::runtimeInventory();
    InvInstancePtr instance = inventory ? inventory->GetInstance(itemID) : nullptr;
    // When the inventory gives no instance for the item, one is made from the ID so that a script
    // can still run the interaction. This method does not add it to the inventory.
    if (!instance) instance = std::make_shared<InvInstance>(itemID, 1);
    RunInventoryInteraction(instance);
}

void Hotspot::RunInventoryInteraction(const InvInstancePtr& instance) {
    if (PlayerInteraction* interaction = KickStarter::playerInteraction())
        interaction->ClickButton(InteractionType::Inventory, -1, instance, this);
}

// ---- Selection ----

void Hotspot::Select() {
    if (selected_) return;
    // The flag is set before the highlight and the event, so listeners see the new state, unlike
    // in TurnOn, and a listener that calls Select again returns at the guard above.
    selected_ = true;
    if (Highlight* h = highlight.get(); h && h->highlightWhenSelected) h->HighlightOn();
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnChangeHotspot(this, true);
}

void Hotspot::Deselect() {
    if (!selected_) return;
    // Cleared first for the same reason: a nested Deselect from a listener does nothing, and each
    // change raises one event.
    selected_ = false;
    if (Highlight* h = highlight.get(); h && h->highlightWhenSelected) h->HighlightOff();
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnChangeHotspot(this, false);
}

}  // namespace fw
