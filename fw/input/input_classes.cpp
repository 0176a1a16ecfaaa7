#include "fw/input/input_classes.h"

#include "fw/content/class_registry.h"
#include "fw/core/core_links.h"
#include "fw/core/kick_starter.h"
#include "fw/input/player_input.h"

namespace fw {

namespace {
PlayerInput* Input() {
    return KickStarter::playerInput();
}
}  // namespace

void RegisterInputClasses(ClassRegistry& registry) {
    registry.Register<engine::Component, PlayerInput>("PlayerInput");

    CoreLinks& links = Links();
    links.playerInputOnInitGameEngine = [] {
        if (PlayerInput* input = Input()) input->OnInitGameEngine();
    };
    links.isInConversation = [](bool alsoPendingOption) {
        PlayerInput* input = Input();
        return input && input->IsInConversation(alsoPendingOption);
    };
    links.inputTimeScale = [] {
        PlayerInput* input = Input();
        return input ? input->timeScale : 1.0f;
    };
    links.letGoOfHeldDraggables = [] {
        if (PlayerInput* input = Input()) input->LetGo();
    };
    links.detectConversationInputs = [] {
        if (PlayerInput* input = Input()) input->DetectConversationInputs();
    };
    links.updateInput = [] {
        if (PlayerInput* input = Input()) input->UpdateInput();
    };
    links.updateDirectInput = [](bool isInGameplay) {
        if (PlayerInput* input = Input()) input->UpdateDirectInput(isInGameplay);
    };
    links.isMouseStateNormal = [] {
        PlayerInput* input = Input();
        return !input || input->GetMouseState(true) == MouseState::Normal;
    };
    links.inputFixedUpdate = [] {
        if (PlayerInput* input = Input()) input->_FixedUpdate();
    };
    links.detectConversationNumerics = [] {
        if (PlayerInput* input = Input()) input->DetectConversationNumerics();
    };
    links.drawDragLine = [] {
        if (PlayerInput* input = Input()) input->DrawDragLine();
    };
}

void RegisterInputClasses() {
    RegisterInputClasses(ClassRegistry::Global());
}

}  // namespace fw
