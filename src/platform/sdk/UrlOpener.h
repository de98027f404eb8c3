#pragma once
// Opening a URI with the operating system (store pages, the data folder).
#include <filesystem>
#include <string_view>

#include "platform/sdk/CallRecorder.h"

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void Open(std::string_view url) = 0;

    /// The opener the game uses; not owned, null when none is installed.
    static UrlOpener* Current();
    static void SetCurrent(UrlOpener* opener);
};

/// Desktop stand-in: records every request in "url-opener.jsonl" under its folder and opens nothing, so no outside
/// text ever reaches a shell.
class RecordingUrlOpener final : public UrlOpener {
public:
    static constexpr std::string_view k_FileName = "url-opener.jsonl";

    explicit RecordingUrlOpener(const std::filesystem::path& folder);
    void Open(std::string_view url) override;
    const CallRecorder& Record() const { return m_Record; }

private:
    CallRecorder m_Record;
};

}  // namespace engine
