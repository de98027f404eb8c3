#pragma once
// CallRecorder: what an outside-service stand-in was asked, kept for people and for tests.
//
// Every call is one JSON object with its keys in the order they were added. It is appended as one line to a
// JSON-lines file and the most recent calls are kept in memory (a bounded window, so a long run does not grow).
// - A line is written whole or not at all: one write per record, and what a full disk let through is cut off
//   again. A torn line left by an earlier run (killed mid-write) is ended before the first new record.
// - A record that cannot be written is reported as one error line (once until writing works again) and stays in
//   memory; later records are tried again.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/TextPairs.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;

class CallRecorder {
public:
    /// Calls kept in memory: enough for everything a test causes, bounded for long runs.
    static constexpr std::size_t k_KeptCalls = 256;

    /// Appends to `file`, creating it and its folder at the first call.
    explicit CallRecorder(std::filesystem::path file);
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    /// Records a call: `{"call": name, ...arguments}`.
    void Record(std::string_view name, OrderedJson arguments = OrderedJson::object());

    /// The most recent calls (at most k_KeptCalls) in order, as written to the file.
    const std::deque<OrderedJson>& Calls() const { return m_Calls; }
    /// The kept calls with this name, in order.
    std::vector<OrderedJson> CallsNamed(std::string_view name) const;
    const std::filesystem::path& File() const { return m_File; }

private:
    /// Opens the file at the first record; false when it cannot be opened (reported by the caller).
    bool open();
    /// Writes one line whole or not at all; false when it could not.
    bool append(const std::string& line);
    /// One error line until writing works again.
    void reportFailure(const std::string& why);

    std::filesystem::path m_File;
    int m_Fd = -1;
    /// Where the file ends after the last whole line: a partial write is cut back to it.
    long long m_End = 0;
    /// The file does not end in a newline (a torn line): the next record starts a line of its own.
    bool m_StartLine = false;
    bool m_Failing = false;
    std::deque<OrderedJson> m_Calls;
};

/// The pairs as one JSON object, in their order.
OrderedJson ToJsonObject(const TextPairs& pairs);

/// A secret as records may show it: empty stays empty, anything else is replaced, keeping at most its last four
/// characters when it is long enough that they give nothing away.
std::string MaskSecret(std::string_view secret);

}  // namespace engine
