#include "platform/sdk/CallRecorder.h"

#include <system_error>

#include "platform/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

CallRecorder::CallRecorder(fs::path file) : m_File(std::move(file)) {}

void CallRecorder::Record(std::string_view name, OrderedJson arguments) {
    OrderedJson call = OrderedJson::object();
    call["call"] = name;
    for (auto& [key, value] : arguments.items()) call[key] = std::move(value);
    append(call);
    m_Calls.push_back(std::move(call));
}

std::vector<OrderedJson> CallRecorder::CallsNamed(std::string_view name) const {
    std::vector<OrderedJson> named;
    for (const OrderedJson& call : m_Calls)
        if (call["call"] == name) named.push_back(call);
    return named;
}

void CallRecorder::append(const OrderedJson& call) {
    if (m_Failed) return;
    if (!m_Opened) {
        std::error_code error;
        fs::create_directories(m_File.parent_path(), error);
        m_Out.open(m_File, std::ios::app);
        m_Opened = true;
    }
    m_Out << call.dump() << '\n';
    m_Out.flush();
    if (!m_Out) {
        m_Failed = true;
        Log::Error("CallRecorder: cannot write '" + m_File.string() + "'; calls are kept in memory only");
    }
}

OrderedJson ToJsonObject(const TextPairs& pairs) {
    OrderedJson object = OrderedJson::object();
    for (const auto& [key, value] : pairs) object[key] = value;
    return object;
}

std::string MaskSecret(std::string_view secret) {
    constexpr std::size_t k_MinLengthToShowTail = 12;
    constexpr std::size_t k_Tail = 4;
    if (secret.empty()) return "";
    if (secret.size() < k_MinLengthToShowTail) return "****";
    return "****" + std::string(secret.substr(secret.size() - k_Tail));
}

}  // namespace engine
