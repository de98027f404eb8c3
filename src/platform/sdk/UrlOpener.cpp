/*
 * Holds the process-wide opener pointer and an opener that only writes the requested URL to its
 * recorder, as an "Open" entry.
 */
#include "platform/sdk/UrlOpener.h"

namespace engine {

namespace {
UrlOpener* s_Current = nullptr;
}

UrlOpener* UrlOpener::Current() { return s_Current; }
void UrlOpener::SetCurrent(UrlOpener* opener) { s_Current = opener; }

RecordingUrlOpener::RecordingUrlOpener(const std::filesystem::path& folder) : m_Record(folder / k_FileName) {}

void RecordingUrlOpener::Open(std::string_view url) { m_Record.Record("Open", {{"url", url}}); }

}  // namespace engine
