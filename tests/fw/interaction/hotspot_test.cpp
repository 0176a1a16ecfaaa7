// Hotspots in the fixture game: the labels shown for them, detection under the pointer (2D and 3D
// colliders) with switching on and off, the interaction step, SetInteractionParameters, and the
// custom-script and asset responses.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "fw/interaction/detect_hotspots.h"
#include "fw/ui/player_cursor.h"
#include "fw/variables/variables.h"
#include "interaction_test_support.h"

namespace {

using inttest::InteractionGameTest;
using inttest::RecordStep;

// Drives hotspot selection and responses through a door, and in some tests a second hotspot made
// on the spot. Pointer tests feed scripted moves through PointAt, which also runs the frame in
// which detection picks the active hotspot; other tests call the door's Run methods or a trigger
// handler directly. Results are read from event subscriptions, captured log lines, the parameters
// of action lists and global variables, where variable 0 becomes 1 after the door is used and
// variable 1 becomes 1 after it is examined. Tests that need other settings install a copy of the
// settings manager and may go on editing that copy. Frames must be run between a cause and its
// check, because detection, labels and action lists move on with the frames.
class HotspotTest : public InteractionGameTest {
  protected:
    // Points at a world point on the next frame, without clicking, and runs that frame.
    void PointAt(engine::Vector2 worldPoint) {
        // The move is stamped with the frame that the Frames(1) below will run. World units become
        // pixels at 20 to the unit, so the point {8.5, 6.5} is written as 170 and 130.
        const std::string at = "f" + std::to_string(world().time().frameCount + 1) + " ";
        std::vector<std::string> bad;
        backend->SetScript(engine::InputScript::Parse(
            at + "move " + std::to_string(worldPoint.x * 20) + " " + std::to_string(worldPoint.y * 20) + "\n",
            &bad));
        // A script line that does not parse ends up in the list and fails here. The assertion
        // returns from this helper alone, so the frame is not run but the calling test continues.
        ASSERT_TRUE(bad.empty());
        Frames(1);
    }
};

// The second argument of GetFullLabel is the cursor icon's ID: -1 gives the bare name, while 1
// puts "Use" in front of it. The labels asked of the buttons themselves must agree with those
// asked of the door.
TEST_F(HotspotTest, LabelsJoinTheInteractionOrItemWithTheName) {
    EXPECT_EQ(door->GetFullLabel(0, -1), "Old door");
    EXPECT_EQ(door->GetFullLabel(0, 1), "Use Old door");
    EXPECT_EQ(door->lookButton.GetFullLabel(*door, nullptr, 0), "Look at Old door");
    EXPECT_EQ(door->useButtons[0].GetFullLabel(*door, nullptr, 0), "Use Old door");
    door->canBeLowerCase = true;
    EXPECT_EQ(door->GetFullLabel(0, 1), "Use old door");
    EXPECT_EQ(door->GetFullLabel(0, -1), "Old door");  // no prefix: the name as written

    // A selected item supplies the prefix even when the icon is -1. The name now follows other
    // words and canBeLowerCase is still set, hence "old door".
    inventory->SelectItemByID(1);
    EXPECT_EQ(door->GetFullLabel(0, -1), "Use Key on old door");
    EXPECT_EQ(door->invButtons[0].GetFullLabel(*door, inventory->SelectedInstance().get(), 0),
              "Use Key on old door");
    inventory->SetNull();
    // The mode of the selection changes both words around the item: "Use Key on" becomes "Give Key
    // to".
    inventory->SelectItemByID(1, fw::SelectItemMode::Give);
    EXPECT_EQ(door->GetFullLabel(0, -1), "Give Key to old door");
    // Without an instance there is no prefix to build, so the name keeps its capital although
    // canBeLowerCase is set.
    EXPECT_EQ(door->invButtons[0].GetFullLabel(*door, nullptr, 0), "Old door");  // no valid item

    // The last argument swaps the two parts. An empty part is dropped together with its space, so
    // no label starts or ends with a blank.
    EXPECT_EQ(fw::AdvGame::CombineLanguageString("Use", "door", true), "door Use");
    EXPECT_EQ(fw::AdvGame::CombineLanguageString("", "door", false), "door");
    EXPECT_EQ(fw::AdvGame::CombineLanguageString("Use", "", false), "Use");
}

TEST_F(HotspotTest, ThePointerSelectsTheHotspotUnderItWhileItIsOn) {
    // The four events share one list, so the comparison at the end checks their order against each
    // other as well as how often each was raised.
    std::vector<std::string> seen;
    subscriptions.push_back(fw::EventManager::OnHotspotSelect.Subscribe(
        [&](fw::Hotspot* h) { seen.push_back("Select " + h->GetName()); }));
    subscriptions.push_back(fw::EventManager::OnHotspotDeselect.Subscribe(
        [&](fw::Hotspot* h) { seen.push_back("Deselect " + h->GetName()); }));
    subscriptions.push_back(fw::EventManager::OnHotspotTurnOff.Subscribe(
        [&](fw::Hotspot* h) { seen.push_back("TurnOff " + h->GetName()); }));
    subscriptions.push_back(fw::EventManager::OnHotspotTurnOn.Subscribe(
        [&](fw::Hotspot* h) { seen.push_back("TurnOn " + h->GetName()); }));

    // A second hotspot with a 3D collider, at the floor's depth.
    engine::Object* chest = world().CreateObject("Chest");
    // A cube of size 1 centred here spans 1.5 to 2.5 in x and 7.5 to 8.5 in y, well away from the
    // door, so the pointer can be over only one of the two.
    chest->transform().SetPosition({2, 8, 0});
    chest->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    chest->AddComponent<fw::Hotspot>()->hotspotName = "Chest";

    PointAt({8.5f, 6.5f});
    EXPECT_EQ(interaction->GetActiveHotspot(), door);
    Frames(1);  // the label is made before detection, so it follows a frame later
    EXPECT_EQ(interaction->GetHotspotLabel(), "Old door");
    fw::PlayerCursor* cursor = fw::KickStarter::playerCursor();
    EXPECT_EQ(cursor->GetShownCursor(), fw::ShownCursor::Hotspot);  // the Use icon of its interaction
    // Moving straight from one hotspot to the other must raise the door's deselection before the
    // chest's selection, as the expected list below shows.
    PointAt({2, 8});
    EXPECT_EQ(interaction->GetActiveHotspot(), chest->GetComponent<fw::Hotspot>());
    // A point over neither collider, which leaves no hotspot active.
    PointAt({5, 5});
    EXPECT_EQ(interaction->GetActiveHotspot(), nullptr);
    Frames(1);
    EXPECT_EQ(interaction->GetHotspotLabel(), "");
    EXPECT_NE(cursor->GetShownCursor(), fw::ShownCursor::Hotspot);

    PointAt({8, 6});
    door->TurnOff();
    door->TurnOff();  // already off: no second event
    // Switching off moves the object to layer 2 and switching on puts it back on layer 0;
    // detection follows suit.
    EXPECT_EQ(door->object()->layer, 2);
    // TurnOff raises its own event at once, but the deselection comes with the next detection.
    // That is why "TurnOff" stands before "Deselect" in the list.
    Frames(1);
    EXPECT_EQ(interaction->GetActiveHotspot(), nullptr);
    door->TurnOn();
    EXPECT_EQ(door->object()->layer, 0);
    // The pointer has not moved since it was put on the door, so detection alone selects the door
    // again.
    Frames(1);
    EXPECT_EQ(interaction->GetActiveHotspot(), door);
    // Switching interaction off deselects it at once.
    fw::KickStarter::stateHandler()->SetInteractionSystem(false);
    // No frame is run before this check: the deselection has to happen inside the
    // SetInteractionSystem call.
    EXPECT_EQ(interaction->GetActiveHotspot(), nullptr);
    // TurnOff appears once although it was called twice. The last entry comes from switching the
    // interaction system off.
    EXPECT_EQ(seen, (std::vector<std::string>{"Select Old door", "Deselect Old door", "Select Chest",
                                              "Deselect Chest", "Select Old door", "TurnOff Old door",
                                              "Deselect Old door", "TurnOn Old door", "Select Old door",
                                              "Deselect Old door"}));
}

TEST_F(HotspotTest, TheInteractionStepSwitchesButtonsAndNamesAMissingOne) {
    fwtest::LogCapture log;
    std::vector<bool> states;
    subscriptions.push_back(
        fw::EventManager::OnHotspotSetInteractionState.Subscribe([&](fw::Hotspot*, fw::Button* b, bool on) {
            EXPECT_EQ(b, &door->useButtons[0]);
            states.push_back(on);
        }));
    // Builds a new step for each change, so nothing is carried over from the one before. A
    // changeType of 1 disables the button and 0 enables it.
    auto change = [&](fw::InteractionType type, int number, int changeType) {
        fw::ActionInteraction step;
        step.hotspot.Bind(door->object());
        step.interactionType = type;
        step.number = number;
        step.changeType = changeType;
        step.AssignValues(nullptr);
        step.Run();
    };
    change(fw::InteractionType::Use, 0, 1);
    change(fw::InteractionType::Use, 0, 1);  // no change: no event
    EXPECT_TRUE(door->useButtons[0].isDisabled);
    // The door's only use button is disabled, so there is no use interaction left to offer.
    EXPECT_FALSE(door->HasContextUse());
    change(fw::InteractionType::Use, 0, 0);
    // Three changes were made but two events arrive: false for the first, none for the repeat,
    // true for the last.
    EXPECT_EQ(states, (std::vector<bool>{false, true}));

    // A number past the end of the list must give a warning that names the hotspot, the kind of
    // button and the number, and must leave the buttons alone.
    change(fw::InteractionType::Use, 5, 1);
    EXPECT_TRUE(log.Contains("Cannot change Hotspot Old door's Use button 5 because it doesn't exist!",
                             engine::LogLevel::Warning));
    // The door has one inventory button, at index 0, so 1 is the first number that is out of
    // range.
    change(fw::InteractionType::Inventory, 1, 1);
    EXPECT_TRUE(log.Contains("Cannot change Hotspot Old door's Inventory button 1 because it doesn't exist!",
                             engine::LogLevel::Warning));
}

// The setter is tied to one hotspot, one kind of interaction and one button index. It may fill the
// list's parameters only when that very interaction runs.
TEST_F(HotspotTest, SetInteractionParametersFillsOnlyItsOwnInteraction) {
    engine::Object* o = world().CreateObject("DoorParameters");
    auto* setter = o->AddComponent<fw::SetInteractionParameters>();
    setter->hotspot.Bind(door->object());
    setter->interactionType = fw::ParameterInteractionType::Use;
    setter->buttonIndex = 0;
    fw::ActionParameter target, item, times;
    target.parameterType = fw::ParameterType::SceneObject;
    item.parameterType = fw::ParameterType::InventoryItem;
    times.parameterType = fw::ParameterType::Integer;
    times.intValue = 7;
    // The values match the list's parameters by position: the object at 0, the item at 1 and the
    // integer at 2. The object is left unset here, so the check on parameter 0 can tell the
    // button's value from the setter's.
    setter->initialGUIData.fromParameters = {target, item, times};

    // The examine interaction is not the one it is for.
    door->RunExamineInteraction();
    // Long enough for the examine interaction to finish, so a 0 in the parameter means that it was
    // left alone and not merely that it was read too early.
    Frames(60);
    EXPECT_EQ(List("UseDoor")->parameters[2].intValue, 0);

    door->RunUseInteraction();
    // Using the door includes the walk to its marker, so this takes many more frames than
    // examining it.
    Frames(150);
    const std::vector<fw::ActionParameter>& parameters = List("UseDoor")->parameters;
    EXPECT_EQ(parameters[2].intValue, 7);
    EXPECT_EQ(parameters[0].sceneObject.get(), door->object());  // the button's own parameter wins
    EXPECT_EQ(GlobalValue(0), 1);
}

TEST_F(HotspotTest, ACustomScriptResponseCallsOnlyTheNamedOperation) {
    engine::Object* script = world().CreateObject("DoorScript");
    auto* receiver = script->AddComponent<fw::Marker>();
    std::vector<int> calls;
    // The button can reach the receiver only through this registered name; the callback records
    // the number passed to it.
    fw::MessageTargets::Register(receiver, "Open", [&](int value) { calls.push_back(value); });

    door->interactionSource = fw::InteractionSource::CustomScript;
    for (fw::Button* b : {&door->useButtons[0], &door->invButtons[0]}) {
        // With no walk or turn before the response, two frames are enough for each call to arrive.
        b->playerAction = fw::PlayerAction::DoNothing;
        b->customScriptObject.Bind(script);
        b->customScriptFunction = "Open";
    }
    door->RunUseInteraction();
    Frames(2);
    door->RunInventoryInteraction(1);
    Frames(2);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));  // no item, then the key's ID

    // A name nothing registered reaches nothing.
    door->useButtons[0].customScriptFunction = "Destroy";
    door->RunUseInteraction();
    Frames(2);
    EXPECT_EQ(calls.size(), 2u);
    // "Destroy" is treated as a plain name to look up among the registered ones. The object it
    // might have been taken to act on is still in the world.
    EXPECT_NE(world().Find("DoorScript"), nullptr);
    // The callback refers to the local list of calls, so it has to be unregistered before that
    // list goes out of scope.
    fw::MessageTargets::Unregister(receiver);
}

// An asset lives outside the scene and refers to a scene object by its constant ID, so a hotspot
// without one cannot be passed to it.
TEST_F(HotspotTest, AnAssetResponseNeedsAConstantIDToReceiveTheHotspot) {
    fwtest::LogCapture log;
    auto asset = std::make_shared<fw::ActionListAsset>();
    asset->useParameters = true;
    // The parameter gets ID 0, the same number the button names below as the one to receive the
    // hotspot.
    fw::ActionParameter target(0);
    target.label = "Target";
    target.parameterType = fw::ParameterType::SceneObject;
    asset->parameters = {target};
    auto step = std::make_unique<RecordStep>();
    std::vector<std::string> ran;
    step->tag = "asset";
    step->log = &ran;
    // Ownership of the step passes to the asset here, so its tag and log have to be set before
    // this line.
    asset->actions.push_back(std::move(step));

    engine::Object* crate = world().CreateObject("Crate");
    auto* hotspot = crate->AddComponent<fw::Hotspot>();
    hotspot->interactionSource = fw::InteractionSource::AssetFile;
    hotspot->provideUseInteraction = true;
    fw::Button use;
    use.assetFile.Set("asset", asset);
    use.parameterID = 0;
    hotspot->useButtons = {use};
    hotspot->RunUseInteraction();
    Frames(3);
    EXPECT_TRUE(
        log.Contains("Cannot set the value of parameter 0 ('Target') as Crate has no Constant ID component.",
                     engine::LogLevel::Warning));
    // The failed assignment costs the value but not the response: the step runs and records -1,
    // the ID that stands for no object.
    EXPECT_EQ(ran, (std::vector<std::string>{"asset object=#-1"}));  // it still runs

    crate->AddComponent<fw::ConstantID>()->constantID = 33;
    // The same hotspot and asset are used again. The ID added after the first run is picked up, so
    // it is looked up when the interaction runs.
    hotspot->RunUseInteraction();
    Frames(3);
    EXPECT_EQ(ran.back(), "asset object=Crate");
}

// The trigger calls are made by hand, so the test decides exactly what is in range and in which
// order it came in.
TEST_F(HotspotTest, VicinityDetectionTakesTheNearestHotspotTheDetectorTouches) {
    // A copy is edited and installed, which leaves the original manager's values alone. The test
    // keeps its pointer and changes the mode later through it.
    auto settings = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
    settings->hotspotDetection = fw::HotspotDetection::PlayerVicinity;
    fw::KickStarter::SetSettingsManager(settings);
    engine::Object* sensor = world().CreateObject("Sensor");
    sensor->transform().SetParent(&anna->transform(), false);
    auto* detector = sensor->AddComponent<fw::DetectHotspots>();
    engine::Object* well = world().CreateObject("Well");
    // The player starts at about (2, 2), some 1.4 units from the well and 7.2 from the door, so
    // the well wins although it is entered second.
    well->transform().SetPosition({3, 3, 0});
    auto* wellCollider = well->AddComponent<engine::BoxCollider2D>();
    well->AddComponent<fw::Hotspot>();

    PointAt({8, 6});  // the pointer no longer matters
    EXPECT_EQ(interaction->GetActiveHotspot(), nullptr);
    detector->OnTriggerEnter(*door->GetCollider());
    Frames(1);
    EXPECT_EQ(interaction->GetActiveHotspot(), door);
    detector->OnTriggerEnter(*wellCollider);
    Frames(1);
    EXPECT_EQ(interaction->GetActiveHotspot(), well->GetComponent<fw::Hotspot>());  // nearer the player

    // Cycling among them instead.
    settings->hotspotsInVicinity = fw::HotspotsInVicinity::CycleMultiple;
    // The switch from nearest to cycling takes effect on the next frame without installing the
    // settings again.
    Frames(1);
    EXPECT_EQ(interaction->GetActiveHotspot(), door);  // the first to come in range
    detector->SetNextHotspot();
    Frames(1);
    EXPECT_EQ(interaction->GetActiveHotspot(), well->GetComponent<fw::Hotspot>());

    // The hotspot being removed is the one currently chosen. The cycle must not keep pointing at
    // it and returns to the door, which is still in range.
    detector->OnTriggerExit(*wellCollider);
    well->GetComponent<fw::Hotspot>()->TurnOff();
    Frames(1);
    EXPECT_EQ(interaction->GetActiveHotspot(), door);
}

TEST_F(HotspotTest, ChoosingTheInteractionFirstCyclesTheCursorAndClicksWithIt) {
    auto settings = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
    settings->interactionMethod = fw::FW_InteractionMethod::ChooseInteractionThenHotspot;
    fw::KickStarter::SetSettingsManager(settings);
    fw::PlayerCursor* cursor = fw::KickStarter::playerCursor();
    ASSERT_NE(cursor, nullptr);
    // Taps a key on the next frame and runs one frame more, so the cursor has settled before it is
    // checked.
    auto press = [&](const char* key) {
        std::vector<std::string> bad;
        backend->SetScript(engine::InputScript::Parse(
            "f" + std::to_string(world().time().frameCount + 1) + " tap " + key + "\n", &bad));
        ASSERT_TRUE(bad.empty());
        Frames(2);
    };
    // Tab steps forward through none, 0 and 1, then back to none. From none, "q" steps backward to
    // 1, and "r" clears the choice from there.
    press("tab");
    EXPECT_EQ(cursor->GetSelectedCursorID(), 0);
    press("tab");
    EXPECT_EQ(cursor->GetSelectedCursorID(), 1);
    press("tab");
    EXPECT_EQ(cursor->GetSelectedCursorID(), -1);  // round to no icon
    press("q");
    EXPECT_EQ(cursor->GetSelectedCursorID(), 1);
    press("r");
    EXPECT_EQ(cursor->GetSelectedCursorID(), -1);

    // The Look at icon examines the door; the label says so.
    cursor->SetSelectedCursorID(0);
    PointAt({8, 6});
    // The label is made before detection in a frame, so it needs one frame more than the selection
    // does.
    Frames(1);
    EXPECT_EQ(interaction->GetHotspotLabel(), "Look at Old door");
    ClickAt({{8, 6}});
    Frames(60);
    EXPECT_EQ(GlobalValue(1), 1);
    // Variable 0 has to stay at 0 here; otherwise the check after the Use click could pass without
    // that click having done anything.
    EXPECT_EQ(GlobalValue(0), 0);
    // The Use icon uses it.
    cursor->SetSelectedCursorID(1);
    ClickAt({{8, 6}});
    Frames(150);
    EXPECT_EQ(GlobalValue(0), 1);
}

TEST_F(HotspotTest, ChoosingTheHotspotFirstCyclesItsInteractionsOrOpensTheMenus) {
    auto settings = std::make_shared<fw::SettingsManager>(*fw::KickStarter::settingsManager());
    settings->interactionMethod = fw::FW_InteractionMethod::ChooseHotspotThenInteraction;
    settings->selectInteractions = fw::SelectInteractions::CyclingCursorAndClickingHotspot;
    fw::KickStarter::SetSettingsManager(settings);

    PointAt({8, 6});
    ASSERT_EQ(interaction->GetActiveHotspot(), door);
    // The cycle runs use button, examine button, inventory button and then round to the start,
    // with index 0 as the starting point.
    EXPECT_EQ(interaction->InteractionIndex(), 0);
    EXPECT_EQ(interaction->GetSelectedButton(), &door->useButtons[0]);
    interaction->SetNextInteraction();
    EXPECT_EQ(interaction->GetSelectedButton(), &door->lookButton);
    EXPECT_EQ(interaction->GetInteractionLabel(), "Look at Old door");
    interaction->SetNextInteraction();
    EXPECT_EQ(interaction->GetSelectedButton(), &door->invButtons[0]);
    interaction->SetNextInteraction();
    EXPECT_EQ(interaction->GetSelectedButton(), &door->useButtons[0]);  // round again
    // Two steps back from the use button pass the inventory button and land on examine, so the
    // click must raise variable 1 and not variable 0.
    interaction->SetPreviousInteraction();
    interaction->SetPreviousInteraction();
    ClickAt({{8, 6}});
    Frames(60);
    EXPECT_EQ(GlobalValue(1), 1);  // examined
    EXPECT_EQ(GlobalValue(0), 0);

    // With a menu to choose from, the click hands the hotspot to the interaction menus.
    settings->selectInteractions = fw::SelectInteractions::ClickingMenu;
    std::vector<fw::Hotspot*> offered;
    subscriptions.push_back(
        fw::EventManager::OnEnableInteractionMenus.Subscribe([&](fw::Hotspot* h, fw::InvItem* item) {
            offered.push_back(h);
            EXPECT_EQ(item, nullptr);
        }));
    ClickAt({{8, 6}});
    Frames(2);
    EXPECT_EQ(offered, (std::vector<fw::Hotspot*>{door}));
    EXPECT_FALSE(anna->IsMoving());  // the click went to the menus, not to walking
}

TEST_F(HotspotTest, AComponentVariablesParameterReceivesTheHotspotsVariables) {
    auto* variables = door->object()->AddComponent<fw::Variables>();
    fw::ActionList* list = List("UseDoor");
    // Parameter 0 is the one the button fills. Changing its type changes what is passed: the
    // hotspot's Variables component instead of its object.
    list->parameters[0].parameterType = fw::ParameterType::ComponentVariable;
    list->parameters[0].intValue = 4;  // the variable's ID
    door->useButtons[0].playerAction = fw::PlayerAction::DoNothing;
    door->RunUseInteraction();
    Frames(3);
    EXPECT_EQ(list->parameters[0].variables.get(), variables);
    // Filling in the component must not overwrite the ID, which says which of its variables is
    // meant.
    EXPECT_EQ(list->parameters[0].intValue, 4);
    EXPECT_EQ(GlobalValue(0), 1);
}

TEST_F(HotspotTest, ABoundaryKeepsTheHotspotActiveOnlyWhileThePlayerIsInside) {
    engine::Object* zone = world().CreateObject("Porch");
    auto* boundary = zone->AddComponent<fw::InteractiveBoundary>();
    door->interactiveBoundary.Bind(zone);
    // The player needs a collider of its own, as that is what the boundary's enter and exit
    // handlers are given.
    auto* body = anna->object()->AddComponent<engine::BoxCollider2D>();
    EXPECT_FALSE(door->IsActive());
    PointAt({8, 6});
    // The pointer is over the door, yet a hotspot that is not active cannot be selected.
    EXPECT_EQ(interaction->GetActiveHotspot(), nullptr);
    boundary->OnTriggerEnter(*body);
    EXPECT_TRUE(door->IsActive());
    Frames(1);
    EXPECT_EQ(interaction->GetActiveHotspot(), door);
    boundary->OnTriggerExit(*body);
    EXPECT_FALSE(door->IsActive());
    // Forced presence counts as being inside, even though the player's collider has just left.
    boundary->forcePresence = true;
    EXPECT_TRUE(door->IsActive());
}

TEST_F(HotspotTest, ClicksWithoutAHotspotOrWhileInputIsIgnoredDoNothing) {
    fwtest::LogCapture log;
    // Without a hotspot the click ends in a warning, and no interaction event is raised.
    interaction->ClickButton(fw::InteractionType::Use, -1, nullptr);
    EXPECT_TRUE(log.Contains("Cannot process Hotspot interaction, because no Hotspot was set!",
                             engine::LogLevel::Warning));
    EXPECT_TRUE(events.empty());

    interaction->IgnoreInputThisFrame();
    // This call falls in the same frame as IgnoreInputThisFrame and is dropped, not kept for
    // later: after the next frame exactly one event is seen.
    door->RunUseInteraction();
    EXPECT_TRUE(events.empty());
    Frames(1);  // only the next click was ignored
    door->RunUseInteraction();
    EXPECT_EQ(events, (std::vector<std::string>{"Interact Old door"}));
}

}  // namespace
