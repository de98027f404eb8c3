/*
 * Gives the desktop device an identifier that stays the same between runs by keeping it in a file.
 * It is looked up in memory first, then on disk, and is generated only when neither holds a valid
 * one.
 */
#include "platform/sdk/Device.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

DeviceInfo* s_Current = nullptr;
constexpr std::size_t k_IdentifierLength = 32;  // 128 bits in hex

bool IsIdentifier(const std::string& text) {
    // Accepts exactly what NewIdentifier produces, so uppercase digits or a trailing carriage
    // return are refused.
    return text.size() == k_IdentifierLength &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
}

std::string NewIdentifier() {
    std::random_device entropy;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    // Each digit carries 4 random bits, and 32 of them make 128.
    for (std::size_t i = 0; i < k_IdentifierLength; ++i) id += "0123456789abcdef"[digit(entropy)];
    return id;
}

// A file that cannot be read gives an empty line, which IsIdentifier refuses.
std::string ReadFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

DeviceInfo* DeviceInfo::Current() { return s_Current; }
void DeviceInfo::SetCurrent(DeviceInfo* device) { s_Current = device; }

DesktopDevice::DesktopDevice(fs::path folder) : m_Folder(std::move(folder)) {}

std::string DesktopDevice::UniqueIdentifier() {
    // Keeps the answer steady within a run even if the file could not be written.
    if (!m_Identifier.empty()) return m_Identifier;
    const fs::path file = m_Folder / k_FileName;
    std::error_code error;
    if (fs::exists(file, error)) {
        std::string stored = ReadFirstLine(file);
        if (IsIdentifier(stored)) return m_Identifier = stored;
        Log::Error("DesktopDevice: '" + file.string() + "' holds no device identifier; making a new one");
    }
    m_Identifier = NewIdentifier();
    fs::create_directories(m_Folder, error);
    std::ofstream out(file, std::ios::trunc);
    out << m_Identifier << '\n';
    // Flushing pushes the buffered text out now, so a failed open or write shows up in this check.
    if (!out.flush())
        Log::Error("DesktopDevice: cannot write '" + file.string() + "'; the identifier lasts for this run only");
    return m_Identifier;
}

}  // namespace engine
