#pragma once
// Launches of the game's remote settings over one preference store (GameFixture): each launch after the first is a
// relaunch of the app, a new runtime over the same store file.
#include <functional>

#include "config/RemoteSettingsManager.h"
#include "support/GameFixture.h"

class RemoteFixture : public test::GameFixture {
protected:
    /// Starts the app (again) with a remote-settings manager, authored by `author` before it wakes.
    TessalySDKSlim::RemoteSettingsManager& Launch(
        const std::function<void(TessalySDKSlim::RemoteSettingsManager&)>& author = {}) {
        if (m_Launched) Relaunch();
        m_Launched = true;
        engine::GameObject& go = GetScene().CreateGameObject("RemoteSettings");
        go.SetActive(false);
        auto& manager = go.AddComponent<TessalySDKSlim::RemoteSettingsManager>();
        if (author) author(manager);
        go.SetActive(true);
        return manager;
    }

private:
    bool m_Launched = false;
};
