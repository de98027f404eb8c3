/*
 * Turns each SDK call into one entry of a CallRecorder, with the arguments as JSON fields, and
 * holds the process-wide pointer to the SDK in use. Initialisation takes two steps: Init queues
 * the callback with the current frame number, and BeginFrame completes it once the frame count has
 * moved on. The other calls are recorded whether or not initialisation has completed.
 */
#include "platform/sdk/Facebook.h"

#include "platform/time/Time.h"

namespace engine {

namespace {
FacebookSdk* s_Current = nullptr;

OrderedJson ToJson(const FacebookParameters& parameters) {
    OrderedJson object = OrderedJson::object();
    // Visiting the variant keeps each value's own type, so numbers are stored as JSON numbers and
    // not as text.
    for (const auto& entry : parameters) std::visit([&](const auto& v) { object[entry.first] = v; }, entry.second);
    return object;
}
}  // namespace

FacebookSdk* FacebookSdk::Current() { return s_Current; }
void FacebookSdk::SetCurrent(FacebookSdk* sdk) { s_Current = sdk; }

RecordingFacebookSdk::RecordingFacebookSdk(const std::filesystem::path& folder, std::vector<std::string> appIds)
    : m_Record(folder / k_FileName), m_AppIds(std::move(appIds)) {}

void RecordingFacebookSdk::Init(std::function<void()> onComplete) {
    m_Record.Record("Init");
    m_Pending.push_back({Time::FrameCount(), std::move(onComplete)});
}

void RecordingFacebookSdk::BeginFrame() {
    std::vector<PendingInit> due;
    // A request made in frame 7 stays while the count is 7 and falls due at 8. Due entries leave
    // m_Pending before a callback runs, so a callback may call Init again without disturbing this
    // pass.
    std::erase_if(m_Pending, [&](PendingInit& p) {
        if (p.RequestFrame >= Time::FrameCount()) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (PendingInit& p : due) {
        // Set before the callback runs, so that IsInitialized() is already true inside it.
        m_Initialized = true;
        m_Record.Record("InitComplete");
        if (p.OnComplete) p.OnComplete();
    }
}

void RecordingFacebookSdk::ActivateApp() { m_Record.Record("ActivateApp"); }

void RecordingFacebookSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                       const FacebookParameters& parameters) {
    m_Record.Record("LogAppEvent", {{"name", name},
                                    {"valueToSum", valueToSum ? OrderedJson(*valueToSum) : OrderedJson(nullptr)},
                                    {"parameters", ToJson(parameters)}});
}

void RecordingFacebookSdk::SetUserId(std::string_view userId) { m_Record.Record("SetUserId", {{"userId", userId}}); }

void RecordingFacebookSdk::UpdateUserProperties(const TextPairs& properties) {
    m_Record.Record("UpdateUserProperties", {{"properties", ToJsonObject(properties)}});
}

}  // namespace engine
