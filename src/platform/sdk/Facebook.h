#pragma once
// The Facebook SDK as the game uses it: initialisation, app activation, app events and user properties.
//
// The real SDK completes its initialisation asynchronously; callers must not assume it is initialised before the
// completion callback has run. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/sdk/CallRecorder.h"
#include "platform/sdk/TextPairs.h"

namespace engine {

/// A parameter value of an app event: text, integer or floating point.
using FacebookValue = std::variant<std::string, std::int64_t, double>;
/// Parameters of an app event, in the order they were added.
using FacebookParameters = std::vector<std::pair<std::string, FacebookValue>>;

class FacebookSdk {
public:
    virtual ~FacebookSdk() = default;

    virtual bool IsInitialized() const = 0;
    /// Starts initialisation; `onComplete` runs once, on a later frame, when it has completed.
    virtual void Init(std::function<void()> onComplete) = 0;
    virtual void ActivateApp() = 0;
    /// `valueToSum` empty: the event carries no value to sum.
    virtual void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                             const FacebookParameters& parameters) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void UpdateUserProperties(const TextPairs& properties) = 0;
    /// The application ids configured in the SDK's settings; may be empty.
    virtual std::vector<std::string> AppIds() const = 0;

    /// The SDK the game talks to; not owned, null when none is installed.
    static FacebookSdk* Current();
    static void SetCurrent(FacebookSdk* sdk);
};

/// Desktop stand-in: records every call in "facebook.jsonl" under its folder. Its initialisation completes at the
/// start of the next frame of the Runtime it is added to as a frame system.
class RecordingFacebookSdk final : public FacebookSdk, public FrameSystem {
public:
    static constexpr std::string_view k_FileName = "facebook.jsonl";

    explicit RecordingFacebookSdk(const std::filesystem::path& folder, std::vector<std::string> appIds = {});

    bool IsInitialized() const override { return m_Initialized; }
    void Init(std::function<void()> onComplete) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                     const FacebookParameters& parameters) override;
    void SetUserId(std::string_view userId) override;
    void UpdateUserProperties(const TextPairs& properties) override;
    std::vector<std::string> AppIds() const override { return m_AppIds; }
    /// The application ids of the SDK's settings.
    void SetAppIds(std::vector<std::string> appIds) { m_AppIds = std::move(appIds); }

    /// Completes the initialisations requested on earlier frames.
    void BeginFrame() override;

    const CallRecorder& Record() const { return m_Record; }

private:
    struct PendingInit {
        std::int64_t RequestFrame;
        std::function<void()> OnComplete;
    };
    CallRecorder m_Record;
    std::vector<std::string> m_AppIds;
    std::vector<PendingInit> m_Pending;
    bool m_Initialized = false;
};

}  // namespace engine
