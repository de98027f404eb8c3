#include "platform/input/Input.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {

Input::State Input::s_State;

namespace {

using Kind = InputEvent::Kind;

/// What an event acts on: a finger, a mouse button or a key. Events on one channel keep their order,
/// so once one waits for the next frame the later ones wait too. Mouse moves have no channel.
std::pair<int, int> channelOf(const InputEvent& e) {
    switch (e.Type) {
        case Kind::FingerDown:
        case Kind::FingerMove:
        case Kind::FingerUp:
        case Kind::FingerCancel: return {0, e.Id};
        case Kind::MouseDown:
        case Kind::MouseUp: return {1, e.Id};
        case Kind::KeyDown:
        case Kind::KeyUp: return {2, static_cast<int>(e.Key)};
        case Kind::MouseMove:
        case Kind::ReleaseAll: break;
    }
    return {-1, 0};
}

bool finished(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

std::size_t keyIndex(KeyCode key) { return static_cast<std::size_t>(key); }

bool validKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }

bool validButton(int button) { return button >= 0 && button < Input::k_MouseButtons; }

/// A key or button goes down; false when it went up this frame and must wait for the next one.
template <class Bits>
bool press(Bits& held, Bits& down, const Bits& up, std::size_t i) {
    if (up[i]) return false;
    down[i] = !held[i];
    held[i] = true;
    return true;
}

/// A key or button goes up; false when it went down this frame and must wait for the next one.
template <class Bits>
bool release(Bits& held, const Bits& down, Bits& up, std::size_t i) {
    if (!held[i]) return true;
    if (down[i]) return false;
    held[i] = false;
    up[i] = true;
    return true;
}

}  // namespace

int Input::TouchCount() { return static_cast<int>(s_State.Touches.size()); }

const Touch& Input::GetTouch(int index) {
    assert(index >= 0 && index < TouchCount() && "GetTouch index out of range");
    return s_State.Touches[static_cast<std::size_t>(index)];
}

bool Input::TouchSupported() { return s_State.TouchSupported; }

Vector2 Input::MousePosition() { return s_State.MousePosition; }
bool Input::GetMouseButton(int button) { return validButton(button) && s_State.Buttons[button]; }
bool Input::GetMouseButtonDown(int button) { return validButton(button) && s_State.ButtonsDown[button]; }
bool Input::GetMouseButtonUp(int button) { return validButton(button) && s_State.ButtonsUp[button]; }

bool Input::GetKey(KeyCode key) { return validKey(key) && s_State.Keys[keyIndex(key)]; }
bool Input::GetKeyDown(KeyCode key) { return validKey(key) && s_State.KeysDown[keyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return validKey(key) && s_State.KeysUp[keyIndex(key)]; }

int Input::ScreenWidth() { return s_State.ScreenWidth; }
int Input::ScreenHeight() { return s_State.ScreenHeight; }

void Input::Reset() { s_State = {}; }

void Input::beginFrame() {
    State& s = s_State;
    std::erase_if(s.Touches, [](const LiveTouch& t) { return finished(t.Phase); });
    for (LiveTouch& t : s.Touches) {
        t.Phase = TouchPhase::Stationary;
        t.DeltaPosition = {0, 0};
        t.FrameStart = t.Position;
    }
    s.ButtonsDown.reset();
    s.ButtonsUp.reset();
    s.KeysDown.reset();
    s.KeysUp.reset();
}

void Input::Advance(const std::vector<InputEvent>& events) {
    beginFrame();
    std::vector<InputEvent> pending = std::move(s_State.Deferred);
    s_State.Deferred.clear();
    pending.insert(pending.end(), events.begin(), events.end());

    auto applyOrDefer = [](const InputEvent& e) {
        const auto channel = channelOf(e);
        const bool blocked = std::any_of(s_State.Deferred.begin(), s_State.Deferred.end(),
                                         [&](const InputEvent& d) { return channelOf(d) == channel; });
        if (blocked || !apply(e)) s_State.Deferred.push_back(e);
    };
    for (const InputEvent& e : pending) {
        if (e.Type != Kind::ReleaseAll) {
            applyOrDefer(e);
            continue;
        }
        // Release whatever is held at this point of the event order.
        std::vector<InputEvent> releases;
        for (const LiveTouch& t : s_State.Touches)
            if (!finished(t.Phase)) releases.push_back({Kind::FingerCancel, t.FingerId, KeyCode::None, t.Position});
        for (int b = 0; b < k_MouseButtons; ++b)
            if (s_State.Buttons[b]) releases.push_back({Kind::MouseUp, b, KeyCode::None, {}});
        for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
            if (s_State.Keys[k]) releases.push_back({Kind::KeyUp, 0, static_cast<KeyCode>(k), {}});
        for (const InputEvent& r : releases) applyOrDefer(r);
    }
}

Input::LiveTouch* Input::findTouch(int fingerId) {
    for (LiveTouch& t : s_State.Touches)
        if (t.FingerId == fingerId) return &t;
    return nullptr;
}

bool Input::apply(const InputEvent& e) {
    State& s = s_State;
    switch (e.Type) {
        case Kind::FingerDown: {
            LiveTouch* touch = findTouch(e.Id);
            if (!touch) {
                LiveTouch fresh;
                fresh.FingerId = e.Id;
                fresh.Position = fresh.FrameStart = e.Position;
                s.Touches.push_back(fresh);
                return true;
            }
            if (finished(touch->Phase)) return false;  // the finger lifted this frame
            return moveTouch(*touch, e.Position);      // a second down for a finger that is down
        }
        case Kind::FingerMove: {
            LiveTouch* touch = findTouch(e.Id);
            return !touch || finished(touch->Phase) || moveTouch(*touch, e.Position);
        }
        case Kind::FingerUp:
        case Kind::FingerCancel: {
            LiveTouch* touch = findTouch(e.Id);
            if (!touch || finished(touch->Phase)) return true;
            if (touch->Phase == TouchPhase::Began) return false;
            if (e.Type == Kind::FingerUp) touch->Position = e.Position;
            touch->DeltaPosition = touch->Position - touch->FrameStart;
            touch->Phase = e.Type == Kind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        }
        case Kind::MouseMove: s.MousePosition = e.Position; return true;
        case Kind::MouseDown:
            return !validButton(e.Id) || press(s.Buttons, s.ButtonsDown, s.ButtonsUp, static_cast<std::size_t>(e.Id));
        case Kind::MouseUp:
            return !validButton(e.Id) || release(s.Buttons, s.ButtonsDown, s.ButtonsUp, static_cast<std::size_t>(e.Id));
        case Kind::KeyDown: return !validKey(e.Key) || press(s.Keys, s.KeysDown, s.KeysUp, keyIndex(e.Key));
        case Kind::KeyUp: return !validKey(e.Key) || release(s.Keys, s.KeysDown, s.KeysUp, keyIndex(e.Key));
        case Kind::ReleaseAll: break;
    }
    return true;
}

bool Input::moveTouch(LiveTouch& touch, Vector2 position) {
    // A touch begins where it went down, with no movement: a move in that frame waits for the
    // next, so that it is counted in full from the press point.
    if (touch.Phase == TouchPhase::Began) return false;
    touch.Position = position;
    touch.DeltaPosition = touch.Position - touch.FrameStart;
    touch.Phase = touch.DeltaPosition == Vector2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
    return true;
}

}  // namespace engine
