// Hotspot: a scene component marking something the player can interact with, and
// InteractiveBoundary, a trigger volume a hotspot can require the player to stand in.
//
// A hotspot offers its interactions as Buttons: use interactions (one per cursor icon), one examine
// interaction, one per inventory item, and fall-backs for unhandled use and unhandled inventory use.
// It registers with the state handler while enabled. Switching it on or off moves its object to the
// settings' hotspot layer or deactivated layer, which is what the pointer detection looks at.
//
// For menus and labels it answers: its shown name (GetName), the label for a cursor icon or item
// (GetFullLabel), its buttons and their icon IDs (useButtons, GetUseButton, GetInvButton,
// GetEnabledInteractions), and where its icon sits on screen (GetIconScreenPosition).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "fw/characters/marker.h"
#include "fw/content/fields.h"
#include "fw/content/scene_ref.h"
#include "fw/interaction/button.h"
#include "fw/interaction/highlight.h"
#include "fw/interaction/interaction_enums.h"
#include "fw/inventory/inv_instance.h"
#include "fw/ui/cursor_icon.h"

namespace engine {
class Collider;
}

namespace fw {

class InteractiveBoundary : public engine::Component, public Authored {
  public:
    bool forcePresence = false;

    void VisitFields(FieldVisitor& v) override { v.Field("forcePresence", forcePresence); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // forcePresence, or the active player's object is inside the volume.
    bool PlayerIsPresent() const;

  private:
    std::vector<engine::Handle<engine::Object>> playersPresent_;
};

class Hotspot : public engine::Component, public Authored {
  public:
    // ---- Authored ----
    std::string hotspotName;
    int lineID = -1;
    int displayLineID = -1;
    InteractionSource interactionSource = InteractionSource::InScene;
    bool provideUseInteraction = false;
    std::vector<Button> useButtons;
    Button useButton;  // the older single use slot, taken into useButtons when that list is empty
    bool oneClick = false;
    bool provideLookInteraction = false;
    Button lookButton;
    bool provideInvInteraction = false;
    std::vector<Button> invButtons;
    bool provideUnhandledUseInteraction = false;
    Button unhandledUseButton;
    bool provideUnhandledInvInteraction = false;
    Button unhandledInvButton;
    SceneRef<Marker> walkToMarker;
    SceneRef<engine::Object> centrePoint;
    CentrePointOverrides centrePointOverrides = CentrePointOverrides::FacingAndIconPosition;
    SceneRef<InteractiveBoundary> interactiveBoundary;
    DoubleClickingHotspot doubleClickingHotspot = DoubleClickingHotspot::MakesPlayerRun;
    bool playerTurnsHead = true;
    bool canBeLowerCase = false;
    bool isOn = true;
    // Brightened while the hotspot is selected (when its highlightWhenSelected is on).
    SceneRef<Highlight> highlight;

    // ---- Run time ----
    int lastInteractionIndex = 0;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- On and off ----
    // Moves the object to the hotspot layer; with manualSet, OnHotspotTurnOn when it was off.
    void TurnOn(bool manualSet = true);
    // Moves the object to the deactivated layer; with manualSet, OnHotspotTurnOff when it was on.
    void TurnOff(bool manualSet = true);
    bool IsOn() const { return isOn; }
    // Whether the player may use it now: on, enabled, and the player inside its boundary if any.
    bool IsActive() const;

    // ---- Buttons ----
    // Only for a button of this hotspot: raises OnHotspotSetInteractionState when it changes.
    void SetButtonState(Button* button, bool enabled);
    Button* GetFirstUseButton();
    bool IsSingleInteraction() const;
    bool HasContextUse() const;
    bool HasContextLook() const;
    HotspotInteractionType GetButtonInteractionType(const Button* button) const;
    // The first use button with this icon (enabled or not), or null.
    Button* GetUseButton(int iconID);
    // The first inventory button for this item (enabled or not), or null.
    Button* GetInvButton(int invID);
    bool HasEnabledUseInteraction(int iconID) const;
    bool HasEnabledInvInteraction(int itemID) const;
    bool HasInventoryInteraction(const InvItem* item) const;
    // The enabled use buttons, then the look button, then the enabled inventory buttons: the order
    // the interaction cycle runs through.
    std::vector<Button*> GetEnabledInteractions();
    int FindFirstEnabledInteraction();
    int GetNextInteraction(int index);
    int GetPreviousInteraction(int index);

    // ---- Names and labels ----
    // hotspotName, else the object's name.
    std::string GetName(int language = 0) const;
    void SetName(const std::string& name, int newLineID);
    // With a valid selected item, its hotspot prefix; else the label of the cursor icon (none for
    // -1); then the name.
    std::string GetFullLabel(int language, int cursorID) const;

    // ---- Positions ----
    // Where the player faces: the centre point (unless it is for the icon only), else the object.
    engine::Vector3 GetFacingPosition() const;
    // The icon's world position: the centre point (unless it is for facing only), else the middle
    // of the collider, else the object.
    engine::Vector3 GetIconPosition() const;
    // The icon position on screen (pixels, y from the bottom); nullopt without a camera.
    std::optional<engine::Vector2> GetIconScreenPosition() const;
    engine::Collider* GetCollider() const;

    // ---- Icon ----
    // How strongly the icon shows (0-1), set by UpdateIcon from the settings' hotspotIconDisplay:
    // always full for Always; the highlight's intensity while it is highlighting (OnlyWhenHighlighting;
    // without a highlight, full while selected) or while it flashes or pulses (OnlyWhenFlashing).
    float iconAlpha = 0.0f;
    // The icon shown: the cursor icon of the first enabled use button, when it has a texture; null
    // otherwise. Refreshed when that button's icon changes.
    const CursorIcon* GetMainIcon();
    // Takes the main icon from the cursor manager again (after buttons were switched on or off).
    void ResetMainIcon() { mainIconID_ = kNoIconYet; }
    void UpdateIcon();
    // Draws the icon at iconAlpha on the GUI, centred at GetIconScreenPosition. Nothing while the
    // hotspot is off or the icon is transparent.
    void DrawIcon();
    // When interactions are chosen before the hotspot and unhandled hotspots are hidden: whether this
    // hotspot handles the chosen icon or the selected item. A hidden hotspot shows no icon.
    bool UpdateUnhandledVisibility();

    // ---- Script entry points: the same flow as a click ----
    void RunUseInteraction(int iconID = -1);
    void RunExamineInteraction();
    void RunInventoryInteraction(int itemID);
    void RunInventoryInteraction(const InvInstancePtr& instance);

    // ---- Selection (by PlayerInteraction): switches the highlight on and off ----
    void Select();
    void Deselect();
    bool IsSelected() const { return selected_; }

  private:
    static constexpr int kNoIconYet = -2;
    bool selected_ = false;
    int mainIconID_ = kNoIconYet;  // the cursor icon copied into mainIcon_, -1 for none
    std::optional<CursorIcon> mainIcon_;
};

}  // namespace fw
