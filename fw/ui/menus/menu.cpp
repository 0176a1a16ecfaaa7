/*
 * Keeps one menu's state from turning on to turning off, lays out its elements and draws them.
 * Recalculate sizes the menu and SetPosition places it, both writing rect; UpdateTransition turns
 * transitionProgress into panOffset and zoomAmount; ShownRect joins the two, and drawing and hit
 * tests go through it. TurnOn and TurnOff only start a fade, so HandleTransition has to be called
 * repeatedly until the fade ends. Layout, hit tests and drawing walk visibleElements, raw pointers
 * into elements that Initialise rebuilds, so it must run again after elements are added, removed,
 * shown or hidden.
 */
#include "fw/ui/menus/menu.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/camera.h"
#include "engine/sprite.h"
#include "engine/world.h"
#include "fw/actions/action_list_asset.h"
#include "fw/characters/player.h"
#include "fw/core/action_list_port.h"
#include "fw/core/event_manager.h"
#include "fw/core/interaction_port.h"
#include "fw/core/kick_starter.h"
#include "fw/core/state_handler.h"
#include "fw/dialogue/speech.h"
#include "fw/input/player_input.h"
#include "fw/interaction/hotspot.h"
#include "fw/interaction/player_interaction.h"
#include "fw/inventory/inv_instance.h"
#include "fw/ui/menus/player_menus.h"
#include "fw/ui/menus/subtitle_menus.h"

namespace fw {

namespace {

// The horizontal / vertical factor (0, 1/2 or 1) of an anchor.
float AnchorX(MenuAnchor a) {
    // The nine anchors are numbered row by row, three to a row: value 5 gives column 2, so factor
    // 1 here, and row 1, so factor 1/2 in AnchorY.
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
float AnchorY(MenuAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

PlayerMenus* Owner() {
    return KickStarter::playerMenus();
}

}  // namespace

Menu::Menu(const Menu& other) {
    *this = other;
}

// Copies settings and running state alike, so a copy of a half-faded menu is half-faded too. A
// field added to the class has to be added here by hand, or copies silently keep their old value.
Menu& Menu::operator=(const Menu& other) {
    // Without this check a self-assignment would clear elements before copying from them.
    if (this == &other) return *this;
    id = other.id;
    title = other.title;
    isDuplicate = other.isDuplicate;
    menuSource = other.menuSource;
    uiTransitionType = other.uiTransitionType;
    uiPositionType = other.uiPositionType;
    deleteUIWhenTurnOff = other.deleteUIWhenTurnOff;
    canvasAssetKey = other.canvasAssetKey;
    awaitingAddressable = other.awaitingAddressable;
    appearType = other.appearType;
    toggleKey = other.toggleKey;
    pauseWhenEnabled = other.pauseWhenEnabled;
    showWhenPaused = other.showWhenPaused;
    canClickInCutscene = other.canClickInCutscene;
    enabledOnStart = other.enabledOnStart;
    ignoreMouseClicks = other.ignoreMouseClicks;
    _isLocked = other._isLocked;
    speechMenuType = other.speechMenuType;
    speechMenuLimit = other.speechMenuLimit;
    limitToCharacters = other.limitToCharacters;
    forceSubtitles = other.forceSubtitles;
    oneMenuPerSpeech = other.oneMenuPerSpeech;
    speechProximityLimit = other.speechProximityLimit;
    speechProximityDistance = other.speechProximityDistance;
    moveWithCharacter = other.moveWithCharacter;
    speech = other.speech;
    forHotspot = other.forHotspot;
    forInvInstance = other.forInvInstance;
    positionType = other.positionType;
    manualPosition = other.manualPosition;
    manualSize = other.manualSize;
    sizeType = other.sizeType;
    autoSizeEveryFrame = other.autoSizeEveryFrame;
    orientation = other.orientation;
    spacing = other.spacing;
    alignment = other.alignment;
    fitWithinScreen = other.fitWithinScreen;
    positionSmoothing = other.positionSmoothing;
    backgroundTexture = other.backgroundTexture;
    backgroundColor = other.backgroundColor;
    hideDuringSaveScreenshots = other.hideDuringSaveScreenshots;
    transitionType = other.transitionType;
    panDirection = other.panDirection;
    panMovement = other.panMovement;
    timeCurve = other.timeCurve;
    panDistance = other.panDistance;
    fadeSpeed = other.fadeSpeed;
    zoomAnchor = other.zoomAnchor;
    zoomElements = other.zoomElements;
    updateWhenFadeOut = other.updateWhenFadeOut;
    actionListOnTurnOn = other.actionListOnTurnOn;
    actionListOnTurnOff = other.actionListOnTurnOff;
    elements.clear();
    // Elements are duplicated, not shared, because each one points back to a single parent menu.
    // Null entries are dropped, so positions in the list can shift.
    for (const auto& element : other.elements)
        if (element) elements.push_back(element->DuplicateSelf());
    autoSelectFirstVisibleElement = other.autoSelectFirstVisibleElement;
    firstSelectedElement = other.firstSelectedElement;
    // The other menu's selection points at its own element, not at the duplicate made here, so the
    // copy starts with none.
    selected_element = nullptr;
    selected_slot = other.selected_slot;
    isEnabled = other.isEnabled;
    isFading = other.isFading;
    fadeType = other.fadeType;
    fadeStartTime = other.fadeStartTime;
    transitionProgress = other.transitionProgress;
    panOffset = other.panOffset;
    zoomAmount = other.zoomAmount;
    dragOffset = other.dragOffset;
    gameStateWhenTurnedOn = other.gameStateWhenTurnedOn;
    isDisabledForScreenshot = other.isDisabledForScreenshot;
    rect = other.rect;
    centredOnCursor_ = other.centredOnCursor_;
    frozenPosition_ = other.frozenPosition_;
    headFrozen_ = other.headFrozen_;
    // Has to come after the elements are replaced: until then visibleElements still points at the
    // old ones, and the duplicates do not have this menu as their parent.
    Initialise();
    return *this;
}

// Visits the authored settings only; running state such as isEnabled, the fade, rect and the
// menu's target is left out. The lock is stored under the name "isLocked", which differs from its
// member.
void Menu::VisitFields(FieldVisitor& v) {
    v.Field("id", id);
    v.Field("title", title);
    v.Field("menuSource", menuSource);
    v.Field("uiTransitionType", uiTransitionType);
    v.Field("uiPositionType", uiPositionType);
    v.Field("deleteUIWhenTurnOff", deleteUIWhenTurnOff);
    v.Field("canvasAssetKey", canvasAssetKey);
    v.Field("appearType", appearType);
    v.Field("toggleKey", toggleKey);
    v.Field("pauseWhenEnabled", pauseWhenEnabled);
    v.Field("showWhenPaused", showWhenPaused);
    v.Field("canClickInCutscene", canClickInCutscene);
    v.Field("enabledOnStart", enabledOnStart);
    v.Field("ignoreMouseClicks", ignoreMouseClicks);
    v.Field("isLocked", _isLocked);
    v.Field("speechMenuType", speechMenuType);
    v.Field("speechMenuLimit", speechMenuLimit);
    v.Field("limitToCharacters", limitToCharacters);
    v.Field("forceSubtitles", forceSubtitles);
    v.Field("oneMenuPerSpeech", oneMenuPerSpeech);
    v.Field("speechProximityLimit", speechProximityLimit);
    v.Field("speechProximityDistance", speechProximityDistance);
    v.Field("moveWithCharacter", moveWithCharacter);
    v.Field("positionType", positionType);
    v.Field("manualPosition", manualPosition);
    v.Field("manualSize", manualSize);
    v.Field("sizeType", sizeType);
    v.Field("autoSizeEveryFrame", autoSizeEveryFrame);
    v.Field("orientation", orientation);
    v.Field("spacing", spacing);
    v.Field("alignment", alignment);
    v.Field("fitWithinScreen", fitWithinScreen);
    v.Field("positionSmoothing", positionSmoothing);
    v.Field("backgroundTexture", backgroundTexture);
    v.Field("backgroundColor", backgroundColor);
    v.Field("hideDuringSaveScreenshots", hideDuringSaveScreenshots);
    v.Field("transitionType", transitionType);
    v.Field("panDirection", panDirection);
    v.Field("panMovement", panMovement);
    v.Field("timeCurve", timeCurve);
    v.Field("panDistance", panDistance);
    v.Field("fadeSpeed", fadeSpeed);
    v.Field("zoomAnchor", zoomAnchor);
    v.Field("zoomElements", zoomElements);
    v.Field("updateWhenFadeOut", updateWhenFadeOut);
    v.Field("actionListOnTurnOn", actionListOnTurnOn);
    v.Field("actionListOnTurnOff", actionListOnTurnOff);
    v.Field("elements", elements);
    v.Field("autoSelectFirstVisibleElement", autoSelectFirstVisibleElement);
    v.Field("firstSelectedElement", firstSelectedElement);
}

// Sets the parent links and rebuilds the visible list in element order, which is also the layout
// and drawing order. It is cheap to repeat, and Recalculate does so on each call.
void Menu::Initialise() {
    visibleElements.clear();
    for (auto& element : elements) {
        if (!element) continue;
        element->parentMenu = this;
        if (element->isVisible) visibleElements.push_back(element.get());
    }
}

// Fades are measured on the unscaled clock, so the game's time scale does not stretch or stop
// them.
double Menu::Now() {
    return engine::World::Instance().time().unscaledTime;
}

void Menu::RunHook(const AssetRef<ActionListAsset>& list) const {
    if (list) KickStarter::actionListPort().RunActionListAsset(list.shared());
}

void Menu::RefreshPauseRecord() const {
    if (PlayerMenus* owner = Owner()) owner->UpdatePauseMenusRecord();
}

// ---- Turning on and off ----

bool Menu::TurnOn(bool doFade) {
    // A menu that is fading out can be turned on again, which reverses the fade; one that is on or
    // fading in is left alone and gives false.
    if (_isLocked || (isEnabled && !IsFadingOut())) return false;

    StateHandler* state = KickStarter::stateHandler();
    gameStateWhenTurnedOn = state ? state->gameState() : GameState::Normal;

    const bool noTransition = menuSource == MenuSource::Fablewick ? transitionType == MenuTransition::None
                                                                  : uiTransitionType == UITransition::None;
    // Besides skipping needless fades, this keeps a zero fadeSpeed from starting one, as
    // HandleTransition divides by it.
    if (fadeSpeed <= 0.0f || noTransition) doFade = false;

    dragOffset = {};
    PlayerMenus* owner = Owner();
    const engine::Vector2 cursor = owner ? owner->CursorGui() : engine::Vector2{};
    const engine::Vector2 screen = PlayerMenus::ScreenSize();
    // The offset is a percentage of the screen measured from 50: on a 1920 pixel wide screen,
    // manualPosition.x 60 puts the menu's centre 192 pixels right of the cursor. SetPosition then
    // uses the stored point as it is.
    if (positionType == FW_PositionType::AppearAtCursorAndFreeze) {
        frozenPosition_ = {cursor.x + (manualPosition.x - 50.0f) / 100.0f * screen.x,
                           cursor.y + (manualPosition.y - 50.0f) / 100.0f * screen.y};
        centredOnCursor_ = true;
    }

    // An OnHotspot menu for an item stays where the cursor was when it turned on.
    if (positionType == FW_PositionType::OnHotspot) frozenPosition_ = cursor;
    // Forgets the head position of the last showing, so the next SetPosition looks for the
    // character again.
    headFrozen_ = false;
    interactionCursorEntered = false;

    // Elements are told before the layout below, so changes they make to their size or visibility
    // are already counted in it.
    for (auto& element : elements)
        if (element) element->OnMenuTurnOn(*this);
    // A menu that pauses the game lets go of the hotspot under the cursor (an interaction menu is
    // about that hotspot, so it keeps it).
    if (IsBlocking() && appearType != AppearType::OnInteraction)
        KickStarter::interactionPort().DeselectHotspot(false);
    Recalculate(cursor, screen);
    panOffset = {};
    // Set before the action list and the event run, so code they reach sees the menu as on.
    isEnabled = true;
    isFading = doFade;

    RunHook(actionListOnTurnOn);
    RefreshPauseRecord();
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnMenuTurnOn(this, !doFade);
    if (owner && owner->CanKeyboardControl(*this) && !ignoreMouseClicks) {
        // The named element is looked for among all elements; with no name or no match, the first
        // visible clickable one is taken. This needs the visible list that Recalculate has just
        // rebuilt.
        selected_element = GetElementWithName(firstSelectedElement);
        if (!selected_element)
            for (MenuElement* element : visibleElements)
                if (element->isClickable) {
                    selected_element = element;
                    break;
                }
        selected_slot = 0;
    }

    if (doFade) {
        fadeType = FadeType::fadeIn;
        // Moves the start back so the fade goes on from the present progress: at 0.25 with a
        // fadeSpeed of 2 seconds it starts 0.5 seconds ago. A menu caught while fading out
        // therefore does not jump.
        fadeStartTime = Now() - transitionProgress * fadeSpeed;
    } else {
        transitionProgress = 1.0f;
        isFading = false;
    }
    // Comes after Recalculate because the zoom offset is worked out from the size of rect.
    UpdateTransition();
    RefreshPauseRecord();
    return true;
}

bool Menu::TurnOff(bool doFade) {
    // A lock stops a menu from being turned off, but not from finishing a fade-out that has
    // already begun.
    if ((_isLocked && !IsFadingOut()) || !isEnabled) return false;
    awaitingAddressable = 0;

    const bool noTransition = menuSource == MenuSource::Fablewick ? transitionType == MenuTransition::None
                                                                  : uiTransitionType == UITransition::None;
    if (fadeSpeed <= 0.0f || noTransition) doFade = false;
    const SettingsManager* settings = KickStarter::settingsManager();
    // No fade is started in a loading scene; the menu goes at once.
    if (settings && settings->IsInLoadingScene()) doFade = false;

    // Has to be read before fadeType and isFading change below, since both the event and the
    // action list depend on whether the menu was already leaving.
    const bool wasFadingOut = IsFadingOut();
    // Asking for a second fade-out raises no new event, but cutting a running fade short does,
    // this time with true for an instant turn-off.
    if (!wasFadingOut || !doFade)
        if (EventManager* events = KickStarter::eventManager()) events->Call_OnMenuTurnOff(this, !doFade);

    if (appearType == AppearType::OnContainer)
        if (PlayerInput* input = KickStarter::playerInput()) input->activeContainer = {};

    if (doFade) {
        fadeType = FadeType::fadeOut;
        // The mirror of the start time in TurnOn: at progress 0.75 with a fadeSpeed of 2 it starts
        // 0.5 seconds ago, and HandleTransition then computes 1 - 0.25 = 0.75 again.
        fadeStartTime = Now() - (1.0f - transitionProgress) * fadeSpeed;
        isFading = true;
        UpdateTransition();
    } else {
        transitionProgress = 0.0f;
        UpdateTransition();
        isEnabled = false;
        isFading = false;
    }

    // Runs once for each time the menu leaves, when the turn-off is first asked for and not when
    // the fade ends.
    if (!wasFadingOut) {
        RunHook(actionListOnTurnOff);
        if (PlayerMenus* owner = Owner()) owner->OnTurnOffMenu(*this);
    }
    RefreshPauseRecord();
    return true;
}

// Turns the menu off at once even when it is locked. The action list is skipped if the menu is
// already fading out, because TurnOff ran it when that fade began.
void Menu::ForceOff(bool ignoreActionList) {
    if (!isEnabled && !isFading) return;
    if (!ignoreActionList && !IsFadingOut()) RunHook(actionListOnTurnOff);
    if (EventManager* events = KickStarter::eventManager()) events->Call_OnMenuTurnOff(this, true);
    transitionProgress = 0.0f;
    UpdateTransition();
    isEnabled = false;
    isFading = false;
    // Drops the menu's line, so CharacterAnchor no longer takes the speaker from it.
    speech.reset();
    if (PlayerMenus* owner = Owner()) owner->OnTurnOffMenu(*this);
    RefreshPauseRecord();
}

// The end of a fade-out. The event and the action list are not repeated here because TurnOff dealt
// with them at the start; what is left is to clear the state and let the owner start a menu that
// was waiting to cross-fade.
void Menu::FinishTurnOff() {
    transitionProgress = 0.0f;
    isEnabled = false;
    isFading = false;
    UpdateTransition();
    if (PlayerMenus* owner = Owner()) owner->StartPendingCrossFade(*this);
    RefreshPauseRecord();
}

// ---- Transitions ----

void Menu::HandleTransition() {
    if (!isFading || !isEnabled) return;
    if (fadeSpeed <= 0.0f) {
        // An instant menu cannot be mid-fade; finish whichever way it was going.
        if (fadeType == FadeType::fadeIn) {
            transitionProgress = 1.0f;
            isFading = false;
            UpdateTransition();
        } else {
            FinishTurnOff();
        }
        return;
    }
    // fadeSpeed is a duration in seconds, so t is the fraction of the fade that has passed: 0.5
    // seconds into a fade of 2 gives 0.25.
    const float t = static_cast<float>((Now() - fadeStartTime) / fadeSpeed);
    if (fadeType == FadeType::fadeIn) {
        transitionProgress = t;
        if (transitionProgress >= 1.0f) {
            transitionProgress = 1.0f;
            isFading = false;
        }
        UpdateTransition();
    } else {
        transitionProgress = 1.0f - t;
        // The last step goes through FinishTurnOff, since reaching zero must also disable the
        // menu.
        if (transitionProgress <= 0.0f)
            FinishTurnOff();
        else
            UpdateTransition();
    }
}

// Gives how much of the transition is still to go, the reverse of transitionProgress: 1 when fully
// hidden, 0 when fully shown for the linear and smooth movements. At progress 0.5 the linear
// movement gives 0.5 and the smooth one 0.25, so the smooth one slows down as the menu arrives.
float Menu::GetFadeProgress() const {
    const float p = std::clamp(transitionProgress, 0.0f, 1.0f);
    switch (panMovement) {
        case PanMovement::Linear:
            return 1.0f - p;
        case PanMovement::Smooth:
            return (1.0f - p) * (1.0f - p);
        case PanMovement::CustomCurve:
            return 1.0f - timeCurve.Evaluate((timeCurve.lastKeyTime() - timeCurve.firstKeyTime()) * p);
    }
    return 1.0f - p;
}

void Menu::UpdateTransition() {
    const float fade = GetFadeProgress();
    // Both are reset first so that nothing is left over from another transition type. Menus from
    // other sources stop right after this, with no offset and full size.
    panOffset = {};
    zoomAmount = 1.0f;
    if (menuSource != MenuSource::Fablewick) return;
    const engine::Vector2 screen = PlayerMenus::ScreenSize();
    switch (transitionType) {
        case MenuTransition::Pan:
        case MenuTransition::FadeAndPan: {
            // panDistance is a fraction of the screen: with 0.5 and a fade of 0.25, d is 0.125, or
            // 240 pixels across a screen 1920 wide. GUI y grows downwards, so Up is negative.
            const float d = fade * panDistance;
            engine::Vector2 offset;
            switch (panDirection) {
                case PanDirection::Up:
                    offset = {0, -d};
                    break;
                case PanDirection::Down:
                    offset = {0, d};
                    break;
                case PanDirection::Left:
                    offset = {-d, 0};
                    break;
                case PanDirection::Right:
                    offset = {d, 0};
                    break;
            }
            panOffset = {offset.x * screen.x, offset.y * screen.y};
            break;
        }
        case MenuTransition::Zoom:
            zoomAmount = 1.0f - fade;
            // Keeps the anchor point still while the menu shrinks: a menu 400 wide at zoom 0.5 is
            // drawn 200 wide, and a centre anchor moves it right by 0.5 * 400 * 0.5 = 100, leaving
            // 100 free on each side.
            panOffset = {(1.0f - zoomAmount) * rect.width * AnchorX(zoomAnchor),
                         (1.0f - zoomAmount) * rect.height * AnchorY(zoomAnchor)};
            break;
        case MenuTransition::Fade:
        case MenuTransition::None:
            break;
    }
}

// Only the two fading transitions change the opacity; a panning or zooming menu is fully opaque
// for as long as it is enabled.
float Menu::Alpha() const {
    if (!isEnabled) return 0.0f;
    if (transitionType == MenuTransition::Fade || transitionType == MenuTransition::FadeAndPan)
        return std::clamp(1.0f - GetFadeProgress(), 0.0f, 1.0f);
    return 1.0f;
}

// ---- Layout ----

void Menu::SetPosition(engine::Vector2 cursorGui, engine::Vector2 screen) {
    // Each case picks the centre of the menu in GUI pixels, and the corner is derived from it at
    // the end. The width and height of rect must already be right, which is why Recalculate calls
    // this last.
    engine::Vector2 centre{screen.x * 0.5f, screen.y * 0.5f};
    switch (positionType) {
        case FW_PositionType::Centred:
            break;
        case FW_PositionType::Aligned:
            // Spreads the free space by the anchor: a menu 400 wide on a screen of 1920 is centred
            // at 200 for factor 0, at 960 for 1/2 and at 1720 for 1, where its right edge touches
            // the screen's.
            centre = {rect.width * 0.5f + (screen.x - rect.width) * AnchorX(alignment),
                      rect.height * 0.5f + (screen.y - rect.height) * AnchorY(alignment)};
            break;
        case FW_PositionType::FollowCursor:
            centre = {cursorGui.x + (manualPosition.x - 50.0f) / 100.0f * screen.x,
                      cursorGui.y + (manualPosition.y - 50.0f) / 100.0f * screen.y};
            break;
        case FW_PositionType::AppearAtCursorAndFreeze:
            // A menu that has not yet been turned on has no stored cursor point, so manualPosition
            // is read as a plain percentage of the screen.
            centre = centredOnCursor_ ? frozenPosition_
                                      : engine::Vector2{manualPosition.x / 100.0f * screen.x,
                                                        manualPosition.y / 100.0f * screen.y};
            break;
        case FW_PositionType::OnHotspot: {
            // On the hotspot's icon (screen pixels, y from the bottom), else where the cursor was.
            // A menu that is not for a hotspot of its own (a hotspot label) follows the active one.
            engine::Vector2 on = frozenPosition_;
            Hotspot* hotspot = forHotspot.get();
            if (!hotspot && !forInvInstance && appearType != AppearType::OnInteraction)
                if (PlayerInteraction* interaction = KickStarter::playerInteraction())
                    hotspot = interaction->GetActiveHotspot();
            if (hotspot)
                if (auto icon = hotspot->GetIconScreenPosition())
                    on = engine::World::Instance().screen().ScreenToGui(*icon);
            centre = {on.x + (manualPosition.x - 50.0f) / 100.0f * screen.x,
                      on.y + (manualPosition.y - 50.0f) / 100.0f * screen.y};
            break;
        }
        case FW_PositionType::AboveSpeakingCharacter:
        case FW_PositionType::AbovePlayer: {
            std::optional<engine::Vector2> head;
            // Without moveWithCharacter the head is looked up only until it is first found, then
            // kept until the menu turns on again. The assignment in the second condition also
            // matters when moveWithCharacter is on: it fills head although the branch is not
            // taken.
            if (!moveWithCharacter && headFrozen_) {
                head = frozenPosition_;
            } else if ((head = CharacterAnchor()) && !moveWithCharacter) {
                frozenPosition_ = *head;
                headFrozen_ = true;
            }
            if (head) {
                // Half the height is taken off so that the menu stands on the head: with the head
                // at y 300, a height of 100 and manualPosition.y 50, the centre is at 250 and the
                // bottom edge at 300.
                centre = {head->x + (manualPosition.x - 50.0f) / 100.0f * screen.x,
                          head->y - rect.height * 0.5f + (manualPosition.y - 50.0f) / 100.0f * screen.y};
                break;
            }
            // With no character or camera to go by, the menu is placed as a Manual one.
            centre = {manualPosition.x / 100.0f * screen.x, manualPosition.y / 100.0f * screen.y};
            break;
        }
        case FW_PositionType::Manual:
            centre = {manualPosition.x / 100.0f * screen.x, manualPosition.y / 100.0f * screen.y};
            break;
    }
    rect.x = centre.x - rect.width * 0.5f;
    rect.y = centre.y - rect.height * 0.5f;
    if (fitWithinScreen) {
        // The inner max keeps the upper limit from going below the lower one, which std::clamp
        // does not allow. A menu larger than the screen starts at 0 and runs over the right or
        // bottom edge.
        rect.x = std::clamp(rect.x, 0.0f, std::max(0.0f, screen.x - rect.width));
        rect.y = std::clamp(rect.y, 0.0f, std::max(0.0f, screen.y - rect.height));
    }
}

// Finds the point above the character in GUI pixels: the middle of the sprite's top edge, or the
// character's own position when no sprite corners can be had. The menu's own speech comes before
// the latest one found for it. Empty without a character or a main camera.
std::optional<engine::Vector2> Menu::CharacterAnchor() const {
    Char* character = nullptr;
    if (positionType == FW_PositionType::AbovePlayer) {
        character = KickStarter::player();
    } else if (const Speech* line = speech ? speech.get() : SubtitleMenus::LatestSpeechFor(*this)) {
        character = line->GetSpeakingCharacter();
    }
    engine::Camera* camera = KickStarter::CameraMain();
    if (!character || !camera) return std::nullopt;

    engine::Vector3 top = character->transform().position();
    std::array<engine::Vector3, 4> corners;
    if (auto* sprite = character->object()->GetComponentInChildren<engine::SpriteRenderer>();
        sprite && sprite->GetWorldCorners(corners)) {
        float left = corners[0].x, right = corners[0].x;
        top.y = corners[0].y;
        // All four corners are compared, as a turned or flipped sprite need not have its highest
        // corner in a fixed place.
        for (const engine::Vector3& corner : corners) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            top.y = std::max(top.y, corner.y);
        }
        top.x = (left + right) * 0.5f;
    }
    const engine::Vector3 screen = camera->WorldToScreenPoint(top);
    return engine::World::Instance().screen().ScreenToGui(engine::Vector2{screen.x, screen.y});
}

// Works in two passes. The first stacks the FollowMenu elements and so finds the menu's size; the
// second places the others, because a relative position needs that size. Elements placed by hand
// do not make the menu grow.
void Menu::Recalculate(engine::Vector2 cursorGui, engine::Vector2 screen) {
    Initialise();
    // Spacing is a percentage of the screen width in both directions, so the gaps are equal down
    // and across.
    const float pad = spacing * screen.x / 100.0f;
    float along = pad, across = 0.0f;
    for (MenuElement* element : visibleElements) {
        element->RecalculateSize(screen);
        if (element->positionType != ElementPosition::FollowMenu) continue;
        const engine::Vector2 size = element->ElementPixelSize();
        if (orientation == MenuOrientation::Vertical) {
            element->placedAt = {pad, along};
            // Each element leaves its gap behind it, so the total already holds the closing
            // margin: with a pad of 10 and heights 30 and 40, the elements sit at 10 and 50 and
            // along ends at 100. The other direction has no margins yet, hence the 2 * pad below.
            along += size.y + pad;
            across = std::max(across, size.x);
        } else {
            element->placedAt = {along, pad};
            along += size.x + pad;
            across = std::max(across, size.y);
        }
    }
    engine::Vector2 size = orientation == MenuOrientation::Vertical
                               ? engine::Vector2{across + 2 * pad, along}
                               : engine::Vector2{along, across + 2 * pad};
    if (sizeType == FW_SizeType::Manual)
        size = {manualSize.x * screen.x / 100.0f, manualSize.y * screen.y / 100.0f};
    else if (sizeType == FW_SizeType::AbsolutePixels)
        size = manualSize;
    rect.width = size.x;
    rect.height = size.y;
    for (MenuElement* element : visibleElements) {
        if (element->positionType == ElementPosition::AbsolutePixels)
            element->placedAt = element->relativePosition;
        else if (element->positionType == ElementPosition::RelativeToMenuSize)
            element->placedAt = {element->relativePosition.x / 100.0f * size.x,
                                 element->relativePosition.y / 100.0f * size.y};
    }
    SetPosition(cursorGui, screen);
}

// The offsets are added here and not stored in rect, so a pan, zoom or drag never disturbs the
// layout it starts from.
engine::Rect Menu::ShownRect() const {
    return {rect.x + panOffset.x + dragOffset.x, rect.y + panOffset.y + dragOffset.y, rect.width * zoomAmount,
            rect.height * zoomAmount};
}

// Positions inside the menu are scaled from its shown corner: with the menu at x 100, an element
// at 20, a slot at 10 within it and zoom 0.5, the slot is drawn at 115.
engine::Rect Menu::SlotRect(const MenuElement& element, int slot) const {
    const engine::Rect shown = ShownRect();
    const engine::Rect local = element.SlotRectRelative(slot);
    return {shown.x + (element.placedAt.x + local.x) * zoomAmount,
            shown.y + (element.placedAt.y + local.y) * zoomAmount, local.width * zoomAmount,
            local.height * zoomAmount};
}

bool Menu::IsPointInside(engine::Vector2 point) const {
    const engine::Rect shown = ShownRect();
    // The far edges are left out, so a point on the border of two touching menus belongs to just
    // one.
    return point.x >= shown.x && point.x < shown.x + shown.width && point.y >= shown.y &&
           point.y < shown.y + shown.height;
}

MenuElement* Menu::ElementAt(engine::Vector2 point, int& slot) const {
    // The last drawn element is on top.
    for (auto it = visibleElements.rbegin(); it != visibleElements.rend(); ++it) {
        MenuElement* element = *it;
        // Tests the same rectangles that DrawMenu uses, so hits stay right during a pan, zoom or
        // drag. Gaps between slots belong to no element.
        for (int i = 0; i < element->VisibleSlots(); ++i) {
            const engine::Rect r = SlotRect(*element, i);
            if (point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height) {
                slot = i;
                return element;
            }
        }
    }
    slot = 0;
    return nullptr;
}

// Hidden elements are searched as well, and the first of several with the same title wins.
MenuElement* Menu::GetElementWithName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& element : elements)
        if (element && element->title == name) return element.get();
    return nullptr;
}

MenuElement* Menu::GetElementWithID(int elementID) const {
    for (const auto& element : elements)
        if (element && element->ID == elementID) return element.get();
    return nullptr;
}

// ---- Drawing ----

void Menu::DrawMenu(engine::DrawList& list, int languageNumber, const MenuElement* hoverElement,
                    int hoverSlot) const {
    const float alpha = Alpha();
    // A menu that is off has alpha 0, so this also covers disabled menus.
    if (alpha <= 0.0f || isDisabledForScreenshot) return;
    const engine::Rect shown = ShownRect();
    if (backgroundColor.a > 0.0f) {
        engine::Color c = backgroundColor;
        c.a *= alpha;
        list.AddRect(shown, c);
    }
    if (backgroundTexture)
        list.AddQuad(TextureOf(backgroundTexture), shown, {0, 0, 1, 1}, engine::Color{1, 1, 1, alpha});
    // Slot rectangles shrink with the zoom in any case; zoomElements decides only whether the
    // elements' fontZoom follows it.
    const float fontZoom = zoomElements ? zoomAmount : 1.0f;
    for (MenuElement* element : visibleElements) {
        // One picture is drawn behind the whole element, from the corner of its first slot; with
        // singleSlotBackgrounds it is not drawn here. An element with no slots to show gets none.
        if (!element->singleSlotBackgrounds && element->backgroundTexture && element->VisibleSlots() > 0) {
            const engine::Rect first = SlotRect(*element, 0);
            const engine::Vector2 size = element->ElementPixelSize();
            list.AddQuad(TextureOf(element->backgroundTexture),
                         {first.x, first.y, size.x * zoomAmount, size.y * zoomAmount}, {0, 0, 1, 1},
                         engine::Color{1, 1, 1, alpha});
        }
        for (int slot = 0; slot < element->VisibleSlots(); ++slot) {
            // The selected slot is highlighted only while nothing is hovered, so the two do not
            // light up together.
            const bool active = (element == hoverElement && slot == hoverSlot) ||
                                (element == selected_element && slot == selected_slot && !hoverElement);
            element->Display(list, SlotRect(*element, slot), slot, languageNumber, alpha, fontZoom, active);
        }
    }
}

}  // namespace fw
