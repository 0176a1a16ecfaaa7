// Menu elements through the frame and GUI passes: clicks found by the drawn geometry, inventory
// slots selecting items, sliders setting volumes, text boxes, and the menus' save texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/audio_source.h"
#include "engine/image.h"
#include "engine/texture.h"
#include "fw/actions/action_list_asset.h"
#include "fw/actions/steps/flow/action_end_game.h"
#include "fw/audio/sound.h"
#include "fw/content/constant_id.h"
#include "fw/core/saved_text.h"
#include "fw/inventory/container.h"
#include "fw/inventory/recipe.h"
#include "fw/inventory/steps/action_container_open.h"
#include "fw/inventory/steps/action_inventory_crafting.h"
#include "fw/persistence/options.h"
#include "fw/persistence/save_data.h"
#include "fw/variables/gvar.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/steps/action_var_set.h"
#include "log_capture.h"
#include "menus_test_support.h"

namespace {

using fw::AppearType;

// A 4 x 4 opaque white picture whose pixels do not matter. The name is what counts: it is copied
// onto the texture, and QuadsOf finds the quads drawn with it by that name.
std::shared_ptr<engine::Texture> Square(const std::string& name) {
    auto texture = engine::Texture::Create(engine::Image(4, 4, engine::Rgba8{255, 255, 255, 255}),
                                           engine::FilterMode::Point);
    texture->SetName(name);
    return texture;
}

// The tests share one order of work: fill the inventory and manager->menus with definitions, call
// Start, then act on the copies that Runtime returns. A change made to a definition reference
// after Start would not be a change to the menu being tested. Pointer positions are GUI points, as
// SlotRect and the drawn quads give them.
class MenuElementsTest : public menustest::MenusTest {
  protected:
    // IDs count up from 1 in the order of the labels, so {"Key", "Lamp"} gives Key 1 and Lamp 2.
    // The count starts again on each call, so a second call in the same test would repeat IDs.
    void AddItems(std::initializer_list<const char*> labels) {
        int id = 1;
        for (const char* label : labels) {
            inventory->items.emplace_back();
            inventory->items.back().id = id++;
            inventory->items.back().label = label;
        }
    }
    // Items Stick (1), Cloth (2) and Torch (3), and a recipe making the torch from the given items.
    void AddTorchRecipe(std::initializer_list<int> ingredientIDs) {
        AddItems({"Stick", "Cloth", "Torch"});
        fw::Recipe torch;
        // Torch is the third label passed to AddItems above, hence ID 3. Reordering those labels
        // would change what the recipe makes.
        torch.resultID = 3;
        for (int id : ingredientIDs) {
            torch.ingredients.emplace_back();
            torch.ingredients.back().itemID = id;
        }
        inventory->recipes.push_back(torch);
    }
    // A bar along the top of the screen with three 20 x 20 slots, 5 pixels apart, each with its
    // own background picture.
    void AddInventoryBar() {
        fw::Menu bar = MakeMenu(1, "InventoryBar", AppearType::DuringGameplay);
        bar.positionType = fw::FW_PositionType::Manual;
        bar.manualPosition = {50, 15};
        bar.spacing = 2.5f;  // 5 pixels of the 200-pixel screen
        auto& box = AddElement<fw::MenuInventoryBox>(bar, 7, "Items");
        box.maxSlots = 3;
        box.sizeType = fw::FW_SizeType::AbsolutePixels;
        box.slotSize = {20, 20};
        box.slotSpacing = 5.0f;  // 5 pixels of the 100-pixel screen height
        // With a background for each slot, the bar draws one "slot.png" quad per slot, which is
        // what lets QuadsOf hand back a separate rectangle for each of them.
        box.singleSlotBackgrounds = true;
        box.backgroundTexture.Set("slot.png", Square("slot.png"));
        box.highlightEmptySlots = true;
        manager->menus.push_back(std::move(bar));
    }
    // The rectangles of the quads drawn with `texture` in this frame's GUI list.
    std::vector<engine::Rect> QuadsOf(const std::string& textureName) {
        std::vector<engine::Rect> rects;
        for (const engine::DrawBatch& batch : world().gui().batches()) {
            // The null check has to come first, since a batch may be drawn without a texture and
            // the name is read through the pointer.
            if (!batch.texture || batch.texture->name() != textureName) continue;
            // Each quad takes six vertices, that is two triangles, so 18 vertices are read from i
            // = 0, 6 and 12 and give three rectangles. The i + 5 test keeps the inner loop within
            // the list and passes over an incomplete group at the end.
            for (std::size_t i = 0; i + 5 < batch.vertices.size(); i += 6) {
                // The bounds start inside out, so the first vertex replaces all four. Taking the
                // smallest and largest positions means the order of the six vertices does not
                // matter.
                float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
                for (std::size_t k = i; k < i + 6; ++k) {
                    minX = std::min(minX, batch.vertices[k].position.x);
                    maxX = std::max(maxX, batch.vertices[k].position.x);
                    minY = std::min(minY, batch.vertices[k].position.y);
                    maxY = std::max(maxY, batch.vertices[k].position.y);
                }
                rects.push_back({minX, minY, maxX - minX, maxY - minY});
            }
        }
        return rects;
    }
    // A single click at a GUI point, handed to the menus as the frame pass would.
    void ClickAt(engine::Vector2 gui, fw::MouseState click = fw::MouseState::SingleClick) {
        PointAt(gui);
        // A frame with the pointer already in place comes before the click, so layout and hovering
        // are up to date when the click is looked at.
        Frames(1, kFrame);
        // Position and button state are written after the frame and read straight away by
        // CheckForInput, with no other frame in between. This leaves the click handled once the
        // call returns, and the tests can check its effects directly.
        input->mousePosition = pointer;
        input->mouseState = click;
        menus->CheckForInput();
    }
    // Renders the GUI list of one frame (the state handler's GUI pass fills it).
    void DrawFrame() {
        // The list is emptied first so that QuadsOf counts one pass; quads left from an earlier
        // pass would otherwise be mixed in with the new ones.
        world().gui().Clear();
        state->OnGUI();
    }
};

// The click point comes from the quads that were really drawn and not from SlotRect, so the test
// fails if drawing and hit testing disagree about where a slot is. Items go in as 1, 2, 3, so slot
// index 1 holds item 2.
TEST_F(MenuElementsTest, AClickOnADrawnSlotReachesItsElementAndSlotAndSelectsTheItem) {
    AddItems({"Key", "Lamp", "Rope"});
    AddInventoryBar();
    Start();
    auto* items = fw::KickStarter::runtimeInventory();
    items->Add(1);
    items->Add(2);
    items->Add(3);
    Frames(1, kFrame);
    DrawFrame();
    const std::vector<engine::Rect> slots = QuadsOf("slot.png");
    // This has to stop the test on failure, because slots[1] and slots[2] are indexed further
    // down.
    ASSERT_EQ(slots.size(), 3u);
    // The step from one slot to the next is 20 pixels of slot and 5 of spacing, so 25.
    EXPECT_FLOAT_EQ(slots[1].x - slots[0].x, 25.0f);
    EXPECT_FLOAT_EQ(slots[0].width, 20.0f);

    fw::Menu* clickedMenu = nullptr;
    fw::MenuElement* clickedElement = nullptr;
    int clickedSlot = -1;
    // The handler writes to the three locals above by reference. The subscription is declared
    // after them and is therefore destroyed before them.
    auto subscription =
        fw::EventManager::OnMenuElementClick.Subscribe([&](fw::Menu* m, fw::MenuElement* e, int slot, int) {
            clickedMenu = m;
            clickedElement = e;
            clickedSlot = slot;
        });
    const engine::Rect second = slots[1];
    ClickAt({second.x + second.width / 2, second.y + second.height / 2});
    // Addresses are compared, so the event must carry the runtime menu and element themselves, not
    // the definitions they were made from.
    EXPECT_EQ(clickedMenu, &Runtime("InventoryBar"));
    EXPECT_EQ(clickedElement, Runtime("InventoryBar").GetElementWithName("Items"));
    EXPECT_EQ(clickedSlot, 1);
    ASSERT_TRUE(items->HasValidSelection());
    EXPECT_EQ(items->SelectedInstance()->itemID, 2);
    EXPECT_EQ(input->mouseState, fw::MouseState::Normal) << "the scene does not see the click";

    // Hovering puts the slot's item on the hotspot label; clicking the selected item lets go of it.
    PointAt({slots[2].x + 10, slots[2].y + 10});
    Frames(1, kFrame);
    EXPECT_EQ(menus->hotspotLabelOverride, "Rope");
    EXPECT_TRUE(menus->IsMouseOverMenu());
    ClickAt({second.x + 10, second.y + 10});
    EXPECT_FALSE(items->HasValidSelection());
    // Between the slots nothing is clicked, but the menu still takes the click.
    clickedSlot = -1;
    // The gap before the second slot is 5 pixels wide, so 2 pixels left of its edge lies on the
    // bar but on neither slot. A slot index from the event would have replaced the -1.
    ClickAt({second.x - 2, second.y + 10});
    EXPECT_EQ(clickedSlot, -1);
    EXPECT_FALSE(items->HasValidSelection());
}

// Five items in a box of three slots leave 5 - 3 = 2 as the greatest offset, where the slots show
// items 3, 4 and 5. The button is shown only while it can still shift the box, so reaching that
// offset must hide it.
TEST_F(MenuElementsTest, ScrollButtonsShiftTheBoxAndHideWhenTheyCannot) {
    AddItems({"A", "B", "C", "D", "E"});
    AddInventoryBar();
    // AddInventoryBar has already moved the bar into the manager, so the button is added to it
    // there. This must be done before Start for the runtime copy to have the button.
    fw::Menu& bar = manager->menus.back();
    auto& next = AddElement<fw::MenuButton>(bar, 8, "Next");
    next.buttonClickType = fw::ButtonClickType::OffsetElementSlot;
    // The button finds the box it shifts by the element's name within the menu, so this must match
    // the name given in AddInventoryBar.
    next.inventoryBoxTitle = "Items";
    next.shiftInventory = fw::FW_ShiftInventory::ShiftNext;
    next.onlyShowWhenEffective = true;
    Start();
    auto* items = fw::KickStarter::runtimeInventory();
    for (int id = 1; id <= 5; ++id) items->Add(id);
    Frames(1, kFrame);
    auto* box = static_cast<fw::MenuInventoryBox*>(Runtime("InventoryBar").GetElementWithName("Items"));
    auto* button = Runtime("InventoryBar").GetElementWithName("Next");
    ASSERT_TRUE(button->isVisible);
    EXPECT_EQ(box->GetInstance(0)->itemID, 1);
    // Clicks go straight to the element, without pointer or frame. The button's visibility is not
    // checked again until a frame has run below, so the third click still reaches it.
    for (int i = 0; i < 3; ++i) button->ProcessClick(Runtime("InventoryBar"), 0, fw::kPrimaryClick);
    EXPECT_EQ(box->offset, 2) << "clamped to the last full page";
    EXPECT_EQ(box->GetInstance(0)->itemID, 3);
    Frames(1, kFrame);
    EXPECT_FALSE(button->isVisible);
}

TEST_F(MenuElementsTest, HoldingTheSliderSetsTheSoundEffectsVolume) {
    fw::Menu pause = MakeMenu(3, "Options", AppearType::Manual);
    pause.pauseWhenEnabled = true;
    auto& slider = AddElement<fw::MenuSlider>(pause, 1, "Volume");
    slider.sliderType = fw::SliderType::SFX;
    slider.sizeType = fw::FW_SizeType::AbsolutePixels;
    slider.slotSize = {100, 10};
    slider.numberOfSteps = 10;
    manager->menus.push_back(std::move(pause));
    Start();
    // The volume calls below need loaded options, so the test stops here if Start has not provided
    // them.
    ASSERT_TRUE(fw::Options::optionsData.has_value());
    fw::Menu& menu = Runtime("Options");
    ASSERT_TRUE(menu.TurnOn(false));
    Frames(1, kFrame);
    // The rectangle is asked for after the menu has been on for a frame. The bar is 100 pixels
    // wide, so a pixel along it is a hundredth of the volume.
    const engine::Rect bar = menu.SlotRect(*menu.GetElementWithName("Volume"), 0);
    ASSERT_FLOAT_EQ(bar.width, 100.0f);

    // 31 pixels along the 100-pixel bar is 0.31, which ten steps round to 0.3. An exact 30 would
    // not show that the value snaps.
    PointAt({bar.x + 31, bar.y + 5});
    Frames(1, kFrame);
    input->mousePosition = pointer;
    input->mouseState = fw::MouseState::HeldDown;
    menus->CheckForInput();
    EXPECT_TRUE(menus->IsMouseOverMenuDrag());
    EXPECT_FLOAT_EQ(fw::Options::GetSFXVolume(), 0.3f) << "snapped to a tenth";
    // Still held, the cursor slides along (and past the end of) the bar.
    input->mousePosition = world().screen().GuiToScreen(engine::Vector2{bar.x + 150, bar.y + 5});
    // The button state is still HeldDown from before, so this goes on with the same drag. The
    // cursor is now at 150 of 100 pixels, and the amount stops at 1.0 instead of reaching 1.5.
    menus->CheckForInput();
    EXPECT_FLOAT_EQ(fw::Options::GetSFXVolume(), 1.0f);
    // Turned on again, the slider shows the option's value.
    fw::Options::SetSFXVolume(0.6f);
    // The drag left the slider at 1.0, and the option was then changed behind its back. Turning
    // the menu off and on is what makes the slider read the option again.
    menu.ForceOff(true);
    menu.TurnOn(false);
    EXPECT_FLOAT_EQ(static_cast<fw::MenuSlider*>(menu.GetElementWithName("Volume"))->amount, 0.6f);
}

// A second of silence, long enough to be still playing when looked at.
std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) {
    // 8000 samples in one channel at 8000 a second make the one second. The name is what tells the
    // clips apart when a test asks which one is set on the source.
    return engine::AudioClip::FromSamples(name, std::vector<float>(8000, 0.0f), 1, 8000);
}

// Hover and click clips go through the one sound that MenuSound returns, so the clip on its source
// shows which was started last. The menu pauses the game, and the sounds must be heard all the
// same.
TEST_F(MenuElementsTest, ButtonsSoundWhenHoveredAndClickedAtTheEffectsVolumeWhilePaused) {
    fw::Menu pause = MakeMenu(3, "Pause", AppearType::Manual);
    pause.pauseWhenEnabled = true;
    pause.orientation = fw::MenuOrientation::Vertical;
    auto& resume = AddElement<fw::MenuButton>(pause, 1, "Resume");
    resume.sizeType = fw::FW_SizeType::AbsolutePixels;
    resume.slotSize = {60, 10};
    resume.buttonClickType = fw::ButtonClickType::CustomScript;
    resume.hoverSound.Set("hover.wav", Clip("hover"));
    resume.clickSound.Set("click.wav", Clip("click"));
    auto& title = AddElement<fw::MenuLabel>(pause, 2, "Title");
    title.sizeType = fw::FW_SizeType::AbsolutePixels;
    title.slotSize = {60, 10};
    title.isClickable = false;
    // The label gets a hover clip of its own so that silence over it can only come from
    // isClickable being false, not from having nothing to play.
    title.hoverSound.Set("hover.wav", Clip("title hover"));
    manager->menus.push_back(std::move(pause));
    Start();
    ASSERT_TRUE(fw::Options::optionsData.has_value());
    fw::Options::SetSFXVolume(0.5f);
    fw::Menu& menu = Runtime("Pause");
    ASSERT_TRUE(menu.TurnOn(false));
    Frames(1, kFrame);
    ASSERT_TRUE(fw::KickStarter::stateHandler()->gameState() == fw::GameState::Paused);
    // Gives the name of the clip being heard, or an empty string if there is no sound, no source,
    // no clip, or the source has stopped. Each pointer is tested before it is used, so it can be
    // called before anything has sounded.
    auto playing = [&]() -> std::string {
        fw::Sound* sound = menus->MenuSound();
        engine::AudioSource* source = sound ? sound->GetAudioSource() : nullptr;
        return source && source->isPlaying() && source->clip() ? source->clip()->name() : "";
    };

    // Nothing sounds on a slot that takes no clicks.
    const engine::Rect label = menu.SlotRect(*menu.GetElementWithName("Title"), 0);
    PointAt({label.x + 5, label.y + 5});
    Frames(2, kFrame);
    EXPECT_EQ(playing(), "");

    const engine::Rect button = menu.SlotRect(*menu.GetElementWithName("Resume"), 0);
    PointAt({button.x + 5, button.y + 5});
    Frames(2, kFrame);
    EXPECT_EQ(playing(), "hover");
    // The 0.5 is the effects volume set before the menu was opened, since the menu's sound is of
    // the SFX type.
    EXPECT_FLOAT_EQ(menus->MenuSound()->GetAudioSource()->volume(), 0.5f);
    EXPECT_EQ(menus->MenuSound()->soundType, fw::SoundType::SFX);

    // ClickAt first runs a frame with the pointer on the same slot, then clicks; the click clip
    // takes the place of the hover clip.
    ClickAt({button.x + 5, button.y + 5});
    EXPECT_EQ(playing(), "click");
    // Staying on the same slot does not sound the hover clip again.
    Frames(2, kFrame);
    EXPECT_EQ(playing(), "click");
}

// A button whose list starts the game over with the menus built afresh: the click still sounds, and
// ends with the new menus in place (the clicked button is gone by then and is not touched again).
TEST_F(MenuElementsTest, AButtonWhoseListRebuildsTheMenusFinishesItsClick) {
    fw::Menu title = MakeMenu(1, "Title", AppearType::Manual);
    auto& newGame = AddElement<fw::MenuButton>(title, 0, "New game");
    newGame.sizeType = fw::FW_SizeType::AbsolutePixels;
    newGame.slotSize = {60, 10};
    newGame.buttonClickType = fw::ButtonClickType::RunActionList;
    newGame.clickSound.Set("click.wav", Clip("click"));
    auto restart = std::make_shared<fw::ActionListAsset>();
    auto step = std::make_unique<fw::ActionEndGame>();
    step->endGameType = fw::EndGameType::RestartGame;
    step->rebuildMenus = true;
    restart->actions.push_back(std::move(step));
    // The button runs the list as an asset, so the list needs its step before it is set here.
    // Ownership of the step has passed to the list, and the list is shared with the button.
    newGame.actionList.Set("lists/Restart.json", restart);
    manager->menus.push_back(std::move(title));
    Start();
    fw::Menu& before = Runtime("Title");
    ASSERT_TRUE(before.TurnOn(false));
    before.spacing = 42.0f;  // a mark on this runtime copy, which the rebuild does not keep
    Frames(1, kFrame);
    const engine::Rect button = before.SlotRect(*before.GetElementWithName("New game"), 0);

    ClickAt({button.x + 5, button.y + 5});
    // The menu is looked up again because the click has replaced the runtime menus, so the earlier
    // reference must not be used from here on. The spacing mark tells new from old where comparing
    // addresses could not, as a new menu may be placed where the old one was.
    fw::Menu& after = Runtime("Title");
    EXPECT_NE(after.spacing, 42.0f) << "built afresh";
    // The old copy was turned on by hand. A Manual menu built afresh waits to be turned on, so
    // being off is a second sign that the rebuild took place.
    EXPECT_FALSE(after.IsEnabled());
    fw::Sound* sound = menus->MenuSound();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->GetAudioSource()->clip(), nullptr);
    EXPECT_EQ(sound->GetAudioSource()->clip()->name(), "click");
}

// A button that simulates "ToggleMap" opens the map menu on the next frame, exactly once (it is not
// toggled shut again), and one that simulates an axis holds it for that frame alone.
TEST_F(MenuElementsTest, ButtonsSimulateAnInputButtonOrAxisForTheNextFrame) {
    fw::Menu bar = MakeMenu(1, "Bar", AppearType::Manual);
    bar.enabledOnStart = true;
    bar.orientation = fw::MenuOrientation::Vertical;
    auto& map = AddElement<fw::MenuButton>(bar, 1, "Map");
    map.buttonClickType = fw::ButtonClickType::SimulateInput;
    // The same field holds the button name here and the axis name below. It has to equal the map
    // menu's toggleKey for the simulated press to open that menu.
    map.inputAxis = "ToggleMap";
    auto& walk = AddElement<fw::MenuButton>(bar, 2, "Walk");
    walk.buttonClickType = fw::ButtonClickType::SimulateInput;
    // The map button leaves this at its default, which simulates a button press; an axis has to be
    // asked for and takes its value from simulateValue.
    walk.simulateInput = fw::SimulateInputType::Axis;
    walk.inputAxis = "Horizontal";
    walk.simulateValue = -0.5f;
    for (fw::MenuButton* button : {&map, &walk}) {
        button->sizeType = fw::FW_SizeType::AbsolutePixels;
        button->slotSize = {40, 10};
    }
    manager->menus.push_back(std::move(bar));
    fw::Menu mapMenu = MakeMenu(2, "MapMenu", AppearType::OnInputKey);
    mapMenu.toggleKey = "ToggleMap";
    manager->menus.push_back(std::move(mapMenu));
    Start();
    // The device has neither: only the simulated input is read.
    input->hooks.InputGetButtonDown = [](const std::string&) { return false; };
    input->hooks.InputGetAxis = [](const std::string&) { return 0.0f; };
    fw::Menu& menu = Runtime("Bar");
    menu.TurnOn(false);
    Frames(1, kFrame);
    // Reads the slot's rectangle at the time of each call, so it must be used after a frame has
    // run with the menu on.
    auto centre = [&](const char* name) {
        const engine::Rect r = menu.SlotRect(*menu.GetElementWithName(name), 0);
        return engine::Vector2{r.x + r.width / 2, r.y + r.height / 2};
    };

    ClickAt(centre("Map"));
    EXPECT_FALSE(input->InputGetButtonDown("ToggleMap")) << "not in the frame of the click";
    Frames(1, kFrame);
    EXPECT_TRUE(Runtime("MapMenu").IsOn());
    Frames(2, kFrame);
    EXPECT_TRUE(Runtime("MapMenu").IsOn());

    ClickAt(centre("Walk"));
    // The axis follows the same timing as the button: 0 in the frame of the click, -0.5 in the
    // next, and 0 again in the one after.
    EXPECT_FLOAT_EQ(input->InputGetAxis("Horizontal"), 0.0f);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(input->InputGetAxis("Horizontal"), -0.5f);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(input->InputGetAxis("Horizontal"), 0.0f);
}

// With keyboard or controller input a pause menu opens with its first clickable button selected;
// each push of the vertical axis moves the selection one button, "InteractionA" clicks it. During
// gameplay the keyboard drives menus only when the player input allows it.
TEST_F(MenuElementsTest, TheKeyboardMovesTheSelectionBetweenButtonsAndClicksIt) {
    settings->inputMethod = fw::InputMethod::KeyboardOrController;
    fw::Menu pause = MakeMenu(3, "Pause", AppearType::Manual);
    pause.pauseWhenEnabled = true;
    pause.orientation = fw::MenuOrientation::Vertical;
    auto& title = AddElement<fw::MenuLabel>(pause, 1, "Title");
    title.isClickable = false;
    // Only the first pair names its type; the braces after it take theirs from it. The IDs follow
    // on from the label's 1.
    for (auto [id, name] : {std::pair{2, "Resume"}, {3, "Options"}, {4, "Quit"}}) {
        auto& button = AddElement<fw::MenuButton>(pause, id, name);
        button.buttonClickType = fw::ButtonClickType::CustomScript;
    }
    // Quit is given another click type than the other two, so that clicking it shows from outside
    // as the menu turning off. The cast is needed because the lookup returns the base element
    // type.
    static_cast<fw::MenuButton*>(pause.GetElementWithName("Quit"))->buttonClickType =
        fw::ButtonClickType::TurnOffMenu;
    for (auto& element : pause.elements) {
        element->sizeType = fw::FW_SizeType::AbsolutePixels;
        element->slotSize = {40, 10};
    }
    manager->menus.push_back(std::move(pause));
    fw::Menu hud = MakeMenu(4, "Hud", AppearType::DuringGameplay);
    hud.positionType = fw::FW_PositionType::Manual;
    hud.manualPosition = {50, 90};
    hud.orientation = fw::MenuOrientation::Horizontal;
    auto& a = AddElement<fw::MenuButton>(hud, 1, "A");
    auto& b = AddElement<fw::MenuButton>(hud, 2, "B");
    for (fw::MenuButton* button : {&a, &b}) {
        button->sizeType = fw::FW_SizeType::AbsolutePixels;
        button->slotSize = {20, 10};
        button->buttonClickType = fw::ButtonClickType::CustomScript;
    }
    manager->menus.push_back(std::move(hud));
    Start();
    float vertical = 0.0f, horizontal = 0.0f;
    bool interactionA = false;
    // The hooks stand in for the device and read the locals above by reference, so a test step
    // changes the input just by assigning to them before a frame.
    input->hooks.InputGetAxis = [&](const std::string& name) {
        return name == "Vertical" ? vertical : name == "Horizontal" ? horizontal : 0.0f;
    };
    input->hooks.InputGetButtonDown = [&](const std::string& name) {
        return name == "InteractionA" && interactionA;
    };
    auto selected = [](const fw::Menu& menu) {
        return menu.selected_element ? menu.selected_element->title : std::string();
    };
    // One push is a frame with the axis moved and a frame with it back at rest. The second is
    // needed because an axis that stays held does not move the selection again. The axis is taken
    // by reference, as the hook reads that same variable.
    auto push = [&](float& axis, float value) {
        axis = value;
        Frames(1, kFrame);
        axis = 0.0f;
        Frames(1, kFrame);
    };

    // In gameplay, not until the player input allows it.
    fw::Menu& bar = Runtime("Hud");
    Frames(1, kFrame);
    ASSERT_TRUE(bar.IsOn());
    EXPECT_EQ(selected(bar), "");
    input->canKeyboardControlMenusDuringGameplay = true;
    // The selection is made as a menu turns on, so allowing the keyboard is not enough for a bar
    // that is already showing. Being a gameplay menu, it comes back by itself in the frames that
    // follow.
    bar.ForceOff(true);
    Frames(2, kFrame);
    ASSERT_TRUE(bar.IsOn());
    EXPECT_EQ(selected(bar), "A");
    // The hud lays its buttons out in a row, so it is the horizontal axis that moves from A to B.
    push(horizontal, 1.0f);
    EXPECT_EQ(selected(bar), "B");

    fw::Menu& menu = Runtime("Pause");
    ASSERT_TRUE(menu.TurnOn(false));
    Frames(1, kFrame);
    ASSERT_TRUE(fw::KickStarter::stateHandler()->IsPaused());
    EXPECT_EQ(selected(menu), "Resume");
    // Held down, the axis moves the selection once.
    vertical = -1.0f;
    // Three frames with the axis held down still move the selection a single step, from Resume to
    // Options.
    Frames(3, kFrame);
    EXPECT_EQ(selected(menu), "Options");
    vertical = 0.0f;
    Frames(1, kFrame);
    push(vertical, -1.0f);
    EXPECT_EQ(selected(menu), "Quit");
    push(vertical, -1.0f);
    EXPECT_EQ(selected(menu), "Quit") << "nothing further down";
    push(vertical, 1.0f);
    push(vertical, 1.0f);
    EXPECT_EQ(selected(menu), "Resume") << "the label is passed over";
    EXPECT_EQ(selected(bar), "B") << "the paused game's menus keep their selection";

    push(vertical, -1.0f);
    push(vertical, -1.0f);
    // From Resume, the two pushes down pass Options and reach Quit. The button is then down for
    // one frame, which is enough for the click.
    interactionA = true;
    Frames(1, kFrame);
    interactionA = false;
    EXPECT_FALSE(menu.IsEnabled()) << "Quit was clicked";
}

TEST_F(MenuElementsTest, ATextBoxTakesTypedTextAsItsSettingsAllowAndStepsReadIt) {
    fw::Menu menu = MakeMenu(4, "Name", AppearType::Manual);
    auto& box = AddElement<fw::MenuInput>(menu, 1, "Entry");
    box.characterLimit = 5;
    box.inputType = fw::InputType::AlphaNumeric;
    auto& ok = AddElement<fw::MenuButton>(menu, 2, "OK");
    // The button is linked by its name within the same menu. The reference to the box is still
    // good after the second AddElement, because the menu holds its elements through pointers.
    box.linkedButton = "OK";
    ok.buttonClickType = fw::ButtonClickType::TurnOffMenu;
    manager->menus.push_back(std::move(menu));
    Start();
    fw::Menu& m = Runtime("Name");
    auto* entry = static_cast<fw::MenuInput*>(m.GetElementWithName("Entry"));
    m.TurnOn(false);
    // Traced through: A and b are taken, the space is dropped, c is taken, the exclamation mark is
    // dropped, d is taken and removed by the backspace, then 9 and x bring the text to five
    // characters, so y and z are refused.
    entry->CheckForInput("Ab c!d\b9xyz", m);
    EXPECT_EQ(entry->GetContents(), "Abc9x") << "no spaces or symbols, at most five characters";

    std::string text;
    // The result says whether the element was found, and the text comes back through the last
    // argument.
    ASSERT_TRUE(menus->GetElementText("Name", "Entry", 0, false, text));
    EXPECT_EQ(text, "Abc9x");
    EXPECT_FALSE(menus->GetElementText("Name", "Missing", 0, false, text));

    entry->CheckForInput("\n", m);
    EXPECT_FALSE(m.IsEnabled()) << "return pressed the linked button";

    // Typed through the device, in the frame pass.
    entry->SetContents("");
    // The return key has just turned the menu off through its linked button, so it must be on
    // again to take typing. The box was emptied as well, since it was already at its limit of five
    // characters.
    m.TurnOn(false);
    engine::InputEvent typedText;
    typedText.type = engine::InputEvent::Type::Text;
    typedText.text = "Zoe";
    // The event waits in the queue until the next frame, which passes its text to the box without
    // a direct call to the element.
    world().input().QueueEvent(typedText);
    Frames(1, kFrame);
    EXPECT_EQ(entry->GetContents(), "Zoe");
}

// The three menus are chosen to differ: one locked and without elements, one shown by gameplay
// with a hidden button, and one opened by a key that holds two journals.
TEST_F(MenuElementsTest, TheSaveTextsListLocksVisibilityElementsAndJournals) {
    fw::Menu title = MakeMenu(0, "Title", AppearType::Manual);
    title._isLocked = true;
    fw::Menu hud = MakeMenu(1, "Hud", AppearType::DuringGameplay);
    AddElement<fw::MenuLabel>(hud, 3, "Score");
    AddElement<fw::MenuButton>(hud, 4, "Menu").isVisible = false;
    fw::Menu notes = MakeMenu(2, "Notes", AppearType::OnInputKey);
    AddElement<fw::MenuJournal>(notes, 10, "Empty").showPage = 1;
    auto& diary = AddElement<fw::MenuJournal>(notes, 11, "Diary");
    diary.pages = {{5, "Day one"}, {7, "Day two"}};
    diary.showPage = 2;
    manager->menus.push_back(std::move(title));
    manager->menus.push_back(std::move(hud));
    manager->menus.push_back(std::move(notes));
    Start();
    Runtime("Notes").TurnOn(false);

    const std::string locks = menus->CreateMenuLockData();
    const std::string visibility = menus->CreateMenuVisibilityData();
    const std::string elements = menus->CreateMenuElementVisibilityData();
    const std::string journals = menus->CreateMenuJournalData();
    // Every menu is listed by ID with its lock, since any of them may be locked.
    EXPECT_EQ(locks, "0:True|1:False|2:False");
    // Menu 1 is missing because it appears during gameplay, so whether it is on is not saved. The
    // other two are turned on by hand or by key and have to be remembered.
    EXPECT_EQ(visibility, "0:False|2:True");
    // Menus are parted by a bar and elements by a plus sign. Menu 0 has no elements and leaves no
    // entry.
    EXPECT_EQ(elements, "1:3=True+4=False|2:10=True+11=True");
    // An entry is menu ID, element ID, page IDs joined by a tilde, and the page shown. A journal
    // without pages keeps its empty field, hence the two colons in a row in the first entry.
    EXPECT_EQ(journals, "2:10::1|2:11:5~7:2");

    // A game started afresh, then loaded, says the same again.
    fw::MainData saved = menus->SaveMainData(fw::MainData{});
    menus->OnInitPersistentEngine();
    // The fresh menus take the lock and the pages from their definitions and would match the saved
    // texts without any loading. Unlocking the title and clearing the diary gives LoadMainData
    // something to restore.
    Runtime("Title").SetLocked(false);
    auto* restored = static_cast<fw::MenuJournal*>(Runtime("Notes").GetElementWithName("Diary"));
    restored->pages.clear();
    menus->LoadMainData(saved);
    EXPECT_EQ(menus->CreateMenuLockData(), locks);
    EXPECT_EQ(menus->CreateMenuVisibilityData(), visibility);
    EXPECT_EQ(menus->CreateMenuElementVisibilityData(), elements);
    EXPECT_EQ(menus->CreateMenuJournalData(), journals);
    ASSERT_EQ(restored->pages.size(), 2u);
    // The save text holds page IDs only, 5 and 7, so the words must have been found again from the
    // IDs, even though the runtime journal had been emptied.
    EXPECT_EQ(restored->pages[1].text, "Day two");
    EXPECT_TRUE(Runtime("Notes").IsOn());
}

TEST_F(MenuElementsTest, DamagedSaveEntriesAreNamedAndChangeNothing) {
    fw::Menu a = MakeMenu(0, "A", AppearType::Manual);
    AddElement<fw::MenuLabel>(a, 1, "One");
    AddElement<fw::MenuLabel>(a, 2, "Two");
    manager->menus.push_back(std::move(a));
    manager->menus.push_back(MakeMenu(1, "B", AppearType::Manual));
    Start();
    fwtest::LogCapture log;
    // One good entry and two damaged ones: "zero" is not a number, and "Maybe" is neither True nor
    // False. The good one must still be applied, and each bad one is quoted in a warning.
    menus->LoadMenuLockData("0:True|zero:True|1:Maybe");
    EXPECT_TRUE(Runtime("A").isLocked());
    EXPECT_FALSE(Runtime("B").isLocked());
    EXPECT_TRUE(log.Contains("'zero:True'", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("'1:Maybe'", engine::LogLevel::Warning));

    // Both elements belong to one entry, and only the second value is unreadable. Element 1 must
    // stay visible although its own part could be read, so the entry is checked whole before
    // anything is changed.
    menus->LoadMenuElementVisibilityData("0:1=False+2=Perhaps");
    EXPECT_TRUE(Runtime("A").GetElementWithName("One")->isVisible) << "a damaged entry is not half applied";
    // In the first entry "x" is not a page ID. The second is well formed but names menu 9, which
    // does not exist here, and the call has to get past it.
    menus->LoadMenuJournalData("0:1:x~2:1|9:9::1");
    EXPECT_TRUE(log.Contains("'0:1:x~2:1'", engine::LogLevel::Warning));
}

TEST_F(MenuElementsTest, TheHotspotLabelShowsWhatTheCursorIsOnAndItsMenuFollows) {
    AddItems({"Key"});
    AddInventoryBar();
    fw::Menu label = MakeMenu(5, "HotspotLabel", AppearType::OnHotspot);
    AddElement<fw::MenuLabel>(label, 1, "Label").labelType = fw::LabelType::Hotspot;
    manager->menus.push_back(std::move(label));
    Start();
    fw::KickStarter::runtimeInventory()->Add(1);
    // The menu stays off while the pointer is on nothing, although the game is running, because it
    // is shown only when there is a label to show.
    Frames(2, kFrame);
    EXPECT_FALSE(Runtime("HotspotLabel").IsEnabled());
    const engine::Rect slot =
        Runtime("InventoryBar").SlotRect(*Runtime("InventoryBar").GetElementWithName("Items"), 0);
    PointAt({slot.x + 5, slot.y + 5});
    // Two frames leave room for the slot to be found under the pointer and for the label's menu to
    // react to it.
    Frames(2, kFrame);
    EXPECT_TRUE(Runtime("HotspotLabel").IsOn());
    EXPECT_EQ(Runtime("HotspotLabel").GetElementWithName("Label")->GetLabel(0, 0), "Key");
    // The bar lies along the top of the 100-pixel-high screen, so this point near the bottom is
    // well clear of it.
    PointAt({5, 95});
    Frames(2, kFrame);
    EXPECT_FALSE(Runtime("HotspotLabel").IsEnabled());
}

TEST_F(MenuElementsTest, TogglesAndCyclesChangeWhatTheyControl) {
    fw::Menu menu = MakeMenu(6, "Settings", AppearType::Manual);
    auto& subtitles = AddElement<fw::MenuToggle>(menu, 1, "Subtitles");
    subtitles.toggleType = fw::ToggleType::Subtitles;
    auto& cycle = AddElement<fw::MenuCycle>(menu, 2, "Difficulty");
    cycle.optionsArray = {"Easy", "Normal", "Hard"};
    cycle.rightClickGoesBack = true;
    manager->menus.push_back(std::move(menu));
    Start();
    fw::Menu& m = Runtime("Settings");
    // The option is set before the menu is turned on, so the toggle starts from a known value
    // whatever the defaults are.
    fw::Options::SetSubtitles(false);
    m.TurnOn(false);
    fw::MenuElement* toggle = m.GetElementWithName("Subtitles");
    EXPECT_EQ(toggle->GetLabel(0, 0), "Subtitles : Off");
    toggle->ProcessClick(m, 0, fw::kPrimaryClick);
    EXPECT_TRUE(fw::Options::AreSubtitlesOn());
    EXPECT_EQ(toggle->GetLabel(0, 0), "Subtitles : On");

    fw::MenuElement* difficulty = m.GetElementWithName("Difficulty");
    EXPECT_EQ(difficulty->GetLabel(0, 0), "Difficulty : Easy");
    // The cycle starts at its first option, index 0. Going back from there wraps to index 2, Hard,
    // and the primary click after it wraps forward from 2 to 0.
    difficulty->ProcessClick(m, 0, fw::kSecondaryClick);
    EXPECT_EQ(difficulty->GetLabel(0, 0), "Difficulty : Hard") << "back round to the last option";
    difficulty->ProcessClick(m, 0, fw::kPrimaryClick);
    EXPECT_EQ(difficulty->GetLabel(0, 0), "Difficulty : Easy");
}

TEST_F(MenuElementsTest, CraftingSlotsTakeTheSelectedItemAndTheOutputMakesTheRecipe) {
    AddTorchRecipe({1, 2});
    fw::Menu menu = MakeMenu(7, "Crafting", AppearType::Manual);
    auto& grid = AddElement<fw::MenuCrafting>(menu, 1, "Grid");
    // Two slots, one for each ingredient of the recipe.
    grid.numSlots = 2;
    auto& output = AddElement<fw::MenuCrafting>(menu, 2, "Output");
    output.craftingType = fw::CraftingElementType::Output;
    output.displayType = fw::ConversationDisplayType::TextOnly;
    manager->menus.push_back(std::move(menu));
    Start();
    auto* items = fw::KickStarter::runtimeInventory();
    items->Add(1);
    items->Add(2);
    fw::Menu& m = Runtime("Crafting");
    m.TurnOn(false);
    fw::MenuElement* gridElement = m.GetElementWithName("Grid");
    fw::MenuElement* outputElement = m.GetElementWithName("Output");

    items->SelectItemByID(1);
    // Clicking an empty slot with an item selected moves the item out of the player's inventory
    // and clears the selection, which is why each item has to be selected again before it is
    // placed.
    gridElement->ProcessClick(m, 0, fw::kPrimaryClick);
    EXPECT_FALSE(items->IsCarryingItem(1)) << "the stick went onto the grid";
    EXPECT_FALSE(items->HasValidSelection());
    Frames(1, kFrame);
    EXPECT_EQ(outputElement->GetLabel(0, 0), "") << "no recipe is complete yet";

    // A click on a filled slot gives its item back.
    gridElement->ProcessClick(m, 0, fw::kPrimaryClick);
    EXPECT_TRUE(items->IsCarryingItem(1));
    items->SelectItemByID(1);
    gridElement->ProcessClick(m, 0, fw::kPrimaryClick);
    items->SelectItemByID(2);
    gridElement->ProcessClick(m, 1, fw::kPrimaryClick);
    // The output's label is read after a frame has run with both ingredients on the grid, as it
    // was when only the stick was there.
    Frames(1, kFrame);
    EXPECT_EQ(outputElement->GetLabel(0, 0), "Torch");

    // Taking the output gives the player the torch and uses up both ingredients: they are neither
    // on the grid nor carried afterwards.
    outputElement->ProcessClick(m, 0, fw::kPrimaryClick);
    EXPECT_TRUE(items->IsCarryingItem(3));
    EXPECT_FALSE(items->IsCarryingItem(1));
    EXPECT_FALSE(items->IsCarryingItem(2));
    // The collection may keep empty places for its slots, so the test is that no valid item is
    // left, not that the list itself is empty.
    EXPECT_TRUE(std::none_of(items->craftingInvCollection.invInstances.begin(),
                             items->craftingInvCollection.invInstances.end(),
                             [](const fw::InvInstancePtr& i) { return fw::InvInstance::IsValid(i); }));
}

TEST_F(MenuElementsTest, StepsPointAContainerBoxAtAContainerAndMakeTheOutputLookForItsRecipe) {
    AddTorchRecipe({1});
    fw::Menu menu = MakeMenu(7, "Chest", AppearType::Manual);
    auto& box = AddElement<fw::MenuInventoryBox>(menu, 1, "Contents");
    box.inventoryBoxType = fw::InventoryBoxType::Container;
    auto& output = AddElement<fw::MenuCrafting>(menu, 2, "Output");
    output.craftingType = fw::CraftingElementType::Output;
    manager->menus.push_back(std::move(menu));
    Start();

    world().BeginConstruction();
    engine::Object* chest = world().CreateObject("Chest");
    // The step below has no direct reference to the chest and finds it by this ID, so the two
    // numbers must agree.
    chest->AddComponent<fw::ConstantID>()->constantID = 40;
    auto* container = chest->AddComponent<fw::Container>();
    container->items.emplace_back(2, 1, std::vector<int>{});
    world().EndConstruction();
    Frames(1, kFrame);

    fw::ActionContainerOpen open;
    open.target.constantID = 40;
    open.setElement = true;
    open.menuName = "Chest";
    open.containerElementName = "Contents";
    // The step works out its target and names in AssignValues and acts on them in Run, so the
    // order matters. It is called again below after the element name has been changed.
    open.AssignValues(nullptr);
    open.Run();
    auto* shown = dynamic_cast<fw::MenuInventoryBox*>(Runtime("Chest").GetElementWithName("Contents"));
    EXPECT_EQ(shown->ShownContainer(), container);
    ASSERT_EQ(shown->Items().size(), 1u);
    EXPECT_EQ(shown->Items().front()->itemID, 2);
    EXPECT_EQ(input->activeContainer.get(), nullptr) << "only the box shows it; the container is not opened";

    fwtest::LogCapture log;
    open.containerElementName = "Missing";
    open.AssignValues(nullptr);
    open.Run();
    EXPECT_TRUE(log.Contains("Cannot find a container inventory box named 'Missing' in the menu 'Chest'",
                             engine::LogLevel::Warning));

    // The output of a menu that is off finds the recipe when the grid changes, and again when asked.
    auto* items = fw::KickStarter::runtimeInventory();
    auto* shownOutput = dynamic_cast<fw::MenuCrafting*>(Runtime("Chest").GetElementWithName("Output"));
    // The stick is put straight into the crafting collection, without a click, and it alone
    // completes this recipe. The menu has not been turned on, so the output must learn of the
    // change from the collection and not from a frame.
    items->craftingInvCollection.Add(std::make_shared<fw::InvInstance>(1, 1));
    ASSERT_NE(shownOutput->activeRecipe, nullptr);
    // The recipe just found is cleared by hand, so that finding it again can only be the work of
    // the step.
    shownOutput->activeRecipe = nullptr;
    fw::ActionInventoryCrafting craft;
    craft.craftingMethod = fw::CraftingMethod::CreateRecipe;
    craft.Run();
    EXPECT_NE(shownOutput->activeRecipe, nullptr);
}

}  // namespace
