#include "input/InputManager.h"

#include <algorithm>
#include <cmath>

#include "config/GameConfig.h"
#include "gameplay/GameManager.h"
#include "platform/assets/Registry.h"
#include "platform/input/Input.h"
#include "platform/math/Saturating.h"
#include "platform/text/Text.h"
#include "services/haptics/HapticManager.h"
#include "state/StorageManager.h"
#include "ui/screens/WelcomeScreen.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(InputManager);

using engine::Input;
using engine::KeyCode;

std::string InputDir::ToText() const {
    return engine::Text::Format("({0}: {1}, {2}: {3})", {"Horizontal", engine::Text::ToText(Horizontal), "Vertical",
                                                         engine::Text::ToText(Vertical)});
}

namespace {

const engine::Touch* firstActiveTouch() {
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const engine::Touch& touch = Input::GetTouch(i);
        if (touch.Phase != engine::TouchPhase::Ended && touch.Phase != engine::TouchPhase::Canceled) return &touch;
    }
    return nullptr;
}

float dragSensitivity() { return Project::Core::GameConfig::Instance()->Input.DragSensitivity; }

/// Pixels moved, as fractions of the screen, times the drag sensitivity.
InputDir dragOf(engine::Vector2 pixels) {
    const float sensitivity = dragSensitivity();
    InputDir dir;
    dir.Set(pixels.x / static_cast<float>(Input::ScreenWidth()) * sensitivity,
            pixels.y / static_cast<float>(Input::ScreenHeight()) * sensitivity);
    return dir;
}

int persistedLevel() { return StorageManager::Instance()->CurrentLevel(); }

void resetGameAtLevel(int level) {
    StorageManager::Instance()->SetCurrentLevel(level);
    GameManager::Instance()->ResetGame();
}

/// Whether the level is being played, after starting it if it still waits on the welcome screen:
/// through the screen's start button, so the screens end up as after a tap (the flow alone where
/// the scene has no welcome screen). The keys that win or lose decide only a level in play, so a
/// level already decided never gets a second win or lose screen over the first.
bool startedForVerdict(const engine::Scene& scene) {
    GameManager& game = *GameManager::Instance();
    if (game.GameState == GameManagerV1::eGameState::Idle) {
        if (Project::UI::Screen_Welcome* welcome = scene.FindObjectOfType<Project::UI::Screen_Welcome>())
            welcome->OnTapToStart();
        else
            game.LevelStarted();
    }
    return game.GameState == GameManagerV1::eGameState::Playing || game.GameState == GameManagerV1::eGameState::Paused;
}

}  // namespace

engine::Vector2 InputManager::pointerPosition() {
    if (Input::TouchSupported())
        if (const engine::Touch* touch = firstActiveTouch()) return touch->Position;
    return Input::MousePosition();
}

void InputManager::InputDown() {
    pressHaptic();
    IsPressing = true;
    m_PressStartPosition = pointerPosition();
}

void InputManager::InputUp() {
    pressHaptic();
    Axis = DragAxis::Null;
    IsPressing = false;
}

void InputManager::pressHaptic() { HapticManager::PlayIfAllowed(engine::HapticType::MediumImpact); }

void InputManager::Update() {
    developerShortcuts();
    if (!IsPressing) {
        clearLastPointer();
        return;
    }
    if (Input::TouchSupported())
        dirFromTouches();
    else
        dirFromMouse();
    if (Axis == DragAxis::Null) decideAxis();
}

void InputManager::dirFromTouches() {
    Dir.Set(0, 0);
    if (const engine::Touch* touch = firstActiveTouch()) Dir = dragOf(touch->DeltaPosition);
}

void InputManager::dirFromMouse() {
    const engine::Vector2 pointer = Input::MousePosition();
    // The first frame of a press has nothing to compare with: no movement.
    if (m_LastPointerPosition.x <= k_ClearedBelow)
        Dir.Set(0, 0);
    else
        Dir = dragOf(pointer - m_LastPointerPosition);
    m_LastPointerPosition = pointer;
}

void InputManager::decideAxis() {
    const engine::Vector2 offset = m_PressStartPosition - pointerPosition();
    if (offset.x != 0 && std::abs(offset.x) > std::abs(offset.y))
        Axis = DragAxis::Horizontal;
    else if (offset.y != 0)
        Axis = DragAxis::Vertical;
}

void InputManager::developerShortcuts() {
    if (Input::GetKeyDown(KeyCode::R)) {
        if (Input::GetKey(KeyCode::LeftShift))
            GameManager::Instance()->ResetLevel();
        else
            GameManager::Instance()->RestartLevel();
    }
    if (Input::GetKeyDown(KeyCode::E)) resetGameAtLevel(engine::Saturating::Add(persistedLevel(), 1));
    if (Input::GetKeyDown(KeyCode::Q)) resetGameAtLevel(std::max(persistedLevel() - 1, 0));
    const engine::Scene& scene = GetGameObject().GetScene();
    if (Input::GetKeyDown(KeyCode::Alpha1) && startedForVerdict(scene)) GameManager::Instance()->LevelCompleted();
    if (Input::GetKeyDown(KeyCode::Alpha2) && startedForVerdict(scene)) GameManager::Instance()->GameOver(true);
    if (Input::GetKeyDown(KeyCode::Alpha3)) GameManager::Instance()->ShowRewardWindow();
}

}  // namespace TessalySDKSlim
