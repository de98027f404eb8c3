/*
 * Turns each call into a JSON object, appends it to a file as one line and keeps it in a bounded
 * queue in memory. The file is opened lazily, and its known end is tracked so that a partly
 * written line can be cut off. Failures change only what reaches the disk, since the queue
 * receives the call either way.
 */
#include "platform/sdk/CallRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

CallRecorder::CallRecorder(fs::path file) : m_File(std::move(file)) {}

CallRecorder::~CallRecorder() {
    if (m_Fd >= 0) ::close(m_Fd);
}

void CallRecorder::Record(std::string_view name, OrderedJson arguments) {
    OrderedJson call = OrderedJson::object();
    call["call"] = name;
    // Arguments follow the name in their own order; one keyed "call" would replace the name.
    for (auto& [key, value] : arguments.items()) call[key] = std::move(value);
    if (!open())
        reportFailure(std::strerror(errno));
    else if (append(call.dump() + '\n') && m_Failing) {
        m_Failing = false;
        Log::Info("CallRecorder: writing '" + m_File.string() + "' again");
    }
    m_Calls.push_back(std::move(call));
    if (m_Calls.size() > k_KeptCalls) m_Calls.pop_front();
}

std::vector<OrderedJson> CallRecorder::CallsNamed(std::string_view name) const {
    std::vector<OrderedJson> named;
    for (const OrderedJson& call : m_Calls)
        if (call["call"] == name) named.push_back(call);
    return named;
}

bool CallRecorder::open() {
    if (m_Fd >= 0) return true;
    std::error_code ignored;
    fs::create_directories(m_File.parent_path(), ignored);
    // Read access too, only to look at the last byte.
    m_Fd = ::open(m_File.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_Fd < 0) return false;
    struct stat status {};
    m_End = ::fstat(m_Fd, &status) == 0 ? status.st_size : 0;
    char last = '\n';
    // Only a non-empty file whose last byte is not a newline needs one before the next record.
    m_StartLine = m_End > 0 && ::pread(m_Fd, &last, 1, m_End - 1) == 1 && last != '\n';
    return true;
}

bool CallRecorder::append(const std::string& line) {
    // The missing newline travels in the same write as the record, so the two cannot be separated.
    const std::string text = m_StartLine ? '\n' + line : line;
    ssize_t written = 0;
    // A signal that interrupts the write before any byte is taken is no failure, so the write is
    // repeated.
    do written = ::write(m_Fd, text.data(), text.size());
    while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(text.size())) {
        m_End += written;
        m_StartLine = false;
        return true;
    }
    if (written < 0) {
        reportFailure(std::strerror(errno));
        return false;
    }
    // A full disk took part of the line: cut it off again, or at least begin the next record on a line of its own.
    if (::ftruncate(m_Fd, m_End) != 0) {
        // The fragment stays, so the known end moves past it. With the end at 100 and 40 of 60
        // bytes taken, a successful cut returns to 100; otherwise the end becomes 140.
        m_End += written;
        m_StartLine = true;
    }
    reportFailure("the disk took " + std::to_string(written) + " of " + std::to_string(text.size()) + " bytes");
    return false;
}

void CallRecorder::reportFailure(const std::string& why) {
    // Stays silent until Record sees a successful append and clears the flag.
    if (m_Failing) return;
    m_Failing = true;
    Log::Error("CallRecorder: cannot write '" + m_File.string() + "' (" + why +
               "); the call is kept in memory only and later calls are tried again");
}

OrderedJson ToJsonObject(const TextPairs& pairs) {
    OrderedJson object = OrderedJson::object();
    // A repeated key would keep its first place and take the last value.
    for (const auto& [key, value] : pairs) object[key] = value;
    return object;
}

std::string MaskSecret(std::string_view secret) {
    constexpr std::size_t k_MinLengthToShowTail = 12;
    constexpr std::size_t k_Tail = 4;
    if (secret.empty()) return "";
    // Eleven characters give only the stars, while twelve such as "abcdefghijkl" give "****ijkl".
    // The fixed number of stars hides the length.
    if (secret.size() < k_MinLengthToShowTail) return "****";
    return "****" + std::string(secret.substr(secret.size() - k_Tail));
}

}  // namespace engine
