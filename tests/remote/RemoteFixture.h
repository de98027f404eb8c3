#pragma once
// A preference store in a fresh temporary folder, captured log lines, and launches of the game's remote settings
// on a virtual clock: each launch is a new runtime over the same store, as a restart of the app would be.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "config/RemoteSettingsManager.h"
#include "platform/log/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/Runtime.h"

class RemoteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        engine::Log::SetEnabled(true);
        std::string pattern = (std::filesystem::temp_directory_path() / "deflect-remote-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        m_Store = engine::PreferenceStore::Open(m_Folder / "prefs.sqlite");
        engine::PreferenceStore::SetCurrent(m_Store.get());
    }
    void TearDown() override {
        m_Runtime.reset();
        engine::PreferenceStore::SetCurrent(nullptr);
        m_Store.reset();
        std::filesystem::remove_all(m_Folder);
    }

    /// Starts the app again: a new runtime with a remote-settings manager, authored by `author` before it wakes.
    TessalySDKSlim::RemoteSettingsManager& Launch(
        const std::function<void(TessalySDKSlim::RemoteSettingsManager&)>& author = {}) {
        m_Runtime.reset();
        m_Runtime = std::make_unique<engine::Runtime>();
        engine::GameObject& go = m_Runtime->GetScene().CreateGameObject("RemoteSettings");
        go.SetActive(false);
        auto& manager = go.AddComponent<TessalySDKSlim::RemoteSettingsManager>();
        if (author) author(manager);
        go.SetActive(true);
        return manager;
    }

    engine::PreferenceStore& Store() { return *m_Store; }
    engine::Runtime& Runtime() { return *m_Runtime; }

    std::filesystem::path m_Folder;
    std::unique_ptr<engine::PreferenceStore> m_Store;
    std::unique_ptr<engine::Runtime> m_Runtime;
};
