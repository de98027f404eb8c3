#pragma once
// CallRecorder: what an outside-service stand-in was asked, kept for people and for tests.
//
// Every call is one JSON object with its keys in the order they were added. It is kept in memory and appended as
// one line to a JSON-lines file, flushed at once so the record survives a crash. A file that cannot be written is
// reported once as an error line; the calls are still kept in memory.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/TextPairs.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;

class CallRecorder {
public:
    /// Appends to `file`, creating it and its folder at the first call.
    explicit CallRecorder(std::filesystem::path file);

    /// Records a call: `{"call": name, ...arguments}`.
    void Record(std::string_view name, OrderedJson arguments = OrderedJson::object());

    /// Every call in order, as written to the file.
    const std::vector<OrderedJson>& Calls() const { return m_Calls; }
    /// The calls with this name, in order.
    std::vector<OrderedJson> CallsNamed(std::string_view name) const;
    const std::filesystem::path& File() const { return m_File; }

private:
    void append(const OrderedJson& call);

    std::filesystem::path m_File;
    std::ofstream m_Out;
    std::vector<OrderedJson> m_Calls;
    bool m_Opened = false;
    bool m_Failed = false;
};

/// The pairs as one JSON object, in their order.
OrderedJson ToJsonObject(const TextPairs& pairs);

/// A secret as records may show it: empty stays empty, anything else is replaced, keeping at most its last four
/// characters when it is long enough that they give nothing away.
std::string MaskSecret(std::string_view secret);

}  // namespace engine
