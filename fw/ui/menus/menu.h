// Menu: one on-screen panel (hotspot label, inventory bar, pause screen...) made of elements.
//
// Menus are authored in the menu manager; PlayerMenus owns the runtime copies and decides each frame
// whether each one should be on or off (see player_menus.h). A menu is off (not enabled, progress 0),
// fading in, on (progress 1) or fading out. A lock keeps it off, but lets a fade-out that has begun
// finish. Transitions run on the real-time clock, so menus move while the game is paused:
//   t = (real time - fadeStartTime) / fadeSpeed; fading in, progress = t; fading out, 1 - t.
// Turning a menu on while it fades out (or off while it fades in) back-dates the fade start by the
// progress already made, so the reversed fade continues from where it is instead of jumping.
// A fadeSpeed of 0 or less, or the transition None, makes every change instant.
//
// The fade progress (0 shown, 1 hidden) is eased by panMovement (Linear 1 - p, Smooth (1 - p)^2,
// CustomCurve from timeCurve) and applied as the drawing alpha (Fade, FadeAndPan), a pan offset of
// panDistance screens in panDirection (Pan, FadeAndPan), or a zoom about zoomAnchor (Zoom).
//
// Layout, for menus the framework draws (menuSource Fablewick): the menu's rectangle is placed by
// positionType (centred, aligned to `alignment`, at manualPosition percent of the screen, on the
// cursor), sized by sizeType (its visible elements plus `spacing` on every side, manualSize percent
// of the screen, or manualSize pixels) and kept on screen with fitWithinScreen. Elements that follow
// the menu are laid out in a row or a column by `orientation`, `spacing` apart. An OnHotspot menu
// is centred on the icon position of the hotspot it is for (or, for an item, where the cursor was
// when it turned on), offset by manualPosition - 50 percent of the screen.
//
// AboveSpeakingCharacter and AbovePlayer menus stand on the head of the character they are above
// (the speaker of the line the menu shows, else of the newest line it would take; or the player):
// the menu's bottom edge is centred on the top of the character's sprite (the top middle of its
// SpriteRenderer's drawn corners, in this object or a child), or on the character's position when
// it has no sprite, seen through the main camera, then offset by manualPosition - 50 percent of the
// screen. With moveWithCharacter the menu follows the character every frame; without it the menu
// stays where the head was when it was first placed after turning on. With no character (or no
// camera) the menu sits at manualPosition percent of the screen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/texture.h"
#include "fw/content/asset_ref.h"
#include "fw/content/fields.h"
#include "fw/core/animation_curve.h"
#include "fw/core/fw_types.h"
#include "fw/ui/menus/menu_element.h"
#include "fw/ui/menus/menu_enums.h"

namespace fw {

class ActionListAsset;
class InvInstance;
class Speech;

class Menu {
  public:
    // ---- Identity ----
    int id = 0;
    std::string title;
    bool isDuplicate = false;

    // ---- Source ----
    MenuSource menuSource = MenuSource::Fablewick;
    UITransition uiTransitionType = UITransition::None;
    UIPositionType uiPositionType = UIPositionType::Manual;
    bool deleteUIWhenTurnOff = false;
    std::string canvasAssetKey;
    int awaitingAddressable = 0;

    // ---- Appearance rule ----
    AppearType appearType = AppearType::Manual;
    std::string toggleKey;
    bool pauseWhenEnabled = false;
    bool showWhenPaused = false;
    bool canClickInCutscene = false;
    bool enabledOnStart = false;
    bool ignoreMouseClicks = false;
    bool _isLocked = false;

    // ---- Speech menus ----
    SpeechMenuType speechMenuType = SpeechMenuType::All;
    SpeechMenuLimit speechMenuLimit = SpeechMenuLimit::All;
    std::string limitToCharacters;
    bool forceSubtitles = false;
    bool oneMenuPerSpeech = false;
    SpeechProximityLimit speechProximityLimit = SpeechProximityLimit::NoLimit;
    float speechProximityDistance = 0.0f;
    bool moveWithCharacter = true;
    // The line shown: a duplicate's own line, or the line a subtitle menu showed last (kept so the
    // text stays while the menu fades out).
    std::shared_ptr<Speech> speech;

    // ---- Targets (per-hotspot / per-item duplicates, and what an interaction menu is open for) ----
    engine::Handle<Hotspot> forHotspot;
    std::shared_ptr<InvInstance> forInvInstance;
    // An interaction menu has had the cursor on it (or on its hotspot) since it turned on: leaving
    // them now closes it, by the settings' cancelling rule.
    bool interactionCursorEntered = false;

    // ---- Layout ----
    FW_PositionType positionType = FW_PositionType::Centred;
    engine::Vector2 manualPosition{50, 50};
    engine::Vector2 manualSize{20, 20};
    FW_SizeType sizeType = FW_SizeType::Automatic;
    bool autoSizeEveryFrame = false;
    MenuOrientation orientation = MenuOrientation::Vertical;
    float spacing = 0.5f;
    MenuAnchor alignment = MenuAnchor::MiddleCenter;
    bool fitWithinScreen = true;
    bool positionSmoothing = false;
    AssetRef<engine::Texture> backgroundTexture;
    engine::Color backgroundColor{0, 0, 0, 0};
    bool hideDuringSaveScreenshots = true;

    // ---- Transition ----
    MenuTransition transitionType = MenuTransition::Fade;
    PanDirection panDirection = PanDirection::Up;
    PanMovement panMovement = PanMovement::Linear;
    AnimationCurve timeCurve;
    float panDistance = 0.5f;
    float fadeSpeed = 0.0f;
    MenuAnchor zoomAnchor = MenuAnchor::MiddleCenter;
    bool zoomElements = false;
    bool updateWhenFadeOut = true;

    // ---- Hooks ----
    AssetRef<ActionListAsset> actionListOnTurnOn;
    AssetRef<ActionListAsset> actionListOnTurnOff;

    // ---- Elements ----
    std::vector<std::unique_ptr<MenuElement>> elements;
    std::vector<MenuElement*> visibleElements;
    bool autoSelectFirstVisibleElement = false;
    std::string firstSelectedElement;
    MenuElement* selected_element = nullptr;
    int selected_slot = 0;

    // ---- Runtime state ----
    bool isEnabled = false;
    bool isFading = false;
    FadeType fadeType = FadeType::fadeIn;
    double fadeStartTime = 0.0;
    float transitionProgress = 0.0f;
    engine::Vector2 panOffset;
    float zoomAmount = 1.0f;
    engine::Vector2 dragOffset;
    GameState gameStateWhenTurnedOn = GameState::Normal;
    bool isDisabledForScreenshot = false;
    engine::Rect rect;  // GUI pixels, before the pan and drag offsets

    Menu() = default;
    // A deep copy: the elements are duplicated and point at the copy. Moves copy too, so elements
    // never point at a menu that moved away.
    Menu(const Menu& other);
    Menu& operator=(const Menu& other);

    void VisitFields(FieldVisitor& v);
    // Sets every element's parent and the visible list (after loading or copying).
    void Initialise();

    // ---- Turning on and off ----
    // False when locked, already on and not fading out, or waiting for its canvas to load.
    bool TurnOn(bool doFade = true);
    // False when nothing changed (locked and not fading out, or not enabled).
    bool TurnOff(bool doFade = true);
    // Turns an enabled or fading menu off at once; unless ignoreActionList, runs actionListOnTurnOff
    // first (when not already fading out).
    void ForceOff(bool ignoreActionList = false);
    bool isLocked() const { return _isLocked; }
    void SetLocked(bool locked) { _isLocked = locked; }

    // ---- Queries ----
    bool IsOn() const { return !_isLocked && isEnabled && !isFading; }
    bool IsOff() const { return _isLocked || !isEnabled; }
    bool IsEnabled() const { return isEnabled && (!_isLocked || IsFadingOut()); }
    bool IsVisible() const { return isEnabled && transitionProgress >= 1.0f; }
    bool IsFadingIn() const { return isFading && fadeType == FadeType::fadeIn; }
    bool IsFadingOut() const { return isFading && fadeType == FadeType::fadeOut; }
    bool CanPause() const { return AppearTypeIn(appearType, kPausableAppearTypes); }
    bool IsBlocking() const { return pauseWhenEnabled && CanPause(); }
    bool IsManualControlled() const {
        return AppearTypeIn(appearType, kManualControlledAppearTypes) ||
               appearType == AppearType::OnViewDocument;
    }
    // `point` in GUI pixels; the menu's shown rectangle (with its pan, drag and zoom).
    bool IsPointInside(engine::Vector2 point) const;
    // 0 fully shown ... 1 fully hidden.
    float GetFadeProgress() const;

    // ---- Transitions ----
    // Advances a running fade on the real-time clock.
    void HandleTransition();
    // Applies the current progress to the alpha, pan offset and zoom.
    void UpdateTransition();
    // The alpha the menu is drawn with.
    float Alpha() const;

    // ---- Layout ----
    // Places the menu for the cursor (GUI pixels) and the screen.
    void SetPosition(engine::Vector2 cursorGui, engine::Vector2 screenSize);
    // Measures the elements and lays them out, then places the menu.
    void Recalculate(engine::Vector2 cursorGui, engine::Vector2 screenSize);
    // The rectangle the menu is drawn in now (GUI pixels).
    engine::Rect ShownRect() const;
    // A slot's rectangle as drawn now (GUI pixels), zoom included.
    engine::Rect SlotRect(const MenuElement& element, int slot) const;
    // The clickable element and slot under `point`, or null.
    MenuElement* ElementAt(engine::Vector2 point, int& slot) const;
    MenuElement* GetElementWithName(const std::string& name) const;
    MenuElement* GetElementWithID(int elementID) const;

    // ---- Drawing ----
    void DrawMenu(engine::DrawList& list, int languageNumber, const MenuElement* hoverElement,
                  int hoverSlot) const;

  private:
    void FinishTurnOff();
    void RefreshPauseRecord() const;
    void RunHook(const AssetRef<ActionListAsset>& list) const;
    static double Now();

    // The GUI point the menu stands on for AboveSpeakingCharacter / AbovePlayer, if any.
    std::optional<engine::Vector2> CharacterAnchor() const;

    bool centredOnCursor_ = false;
    engine::Vector2 frozenPosition_;
    bool headFrozen_ = false;  // frozenPosition_ holds the head a still character menu stands on
};

}  // namespace fw
