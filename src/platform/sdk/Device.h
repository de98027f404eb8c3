#pragma once
// The device the game runs on: its unique identifier, the product name and the platform.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { Linux, Android, IOS };

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;

    /// Stable for this installation.
    virtual std::string UniqueIdentifier() = 0;
    virtual std::string ProductName() const = 0;
    virtual RuntimePlatform Platform() const = 0;
    /// True inside an authoring tool; the game itself never runs in one.
    virtual bool IsEditor() const = 0;

    /// The device the game asks; not owned, null when none is installed.
    static DeviceInfo* Current();
    static void SetCurrent(DeviceInfo* device);
};

/// True when the current device says it is an authoring tool; false without a device.
inline bool IsRunningInEditor() { return DeviceInfo::Current() && DeviceInfo::Current()->IsEditor(); }
/// The current device's platform; Linux without a device.
inline RuntimePlatform CurrentPlatform() {
    return DeviceInfo::Current() ? DeviceInfo::Current()->Platform() : RuntimePlatform::Linux;
}

/// The desktop this build runs on. Its identifier is a random one made at the first request and kept in the file
/// "device-id" under its folder, so it names the installation, not the machine.
class DesktopDevice final : public DeviceInfo {
public:
    static constexpr std::string_view k_FileName = "device-id";
    static constexpr std::string_view k_ProductName = "Deflect";

    explicit DesktopDevice(std::filesystem::path folder);

    std::string UniqueIdentifier() override;
    std::string ProductName() const override { return std::string(k_ProductName); }
    RuntimePlatform Platform() const override { return RuntimePlatform::Linux; }
    bool IsEditor() const override { return false; }

private:
    std::filesystem::path m_Folder;
    std::string m_Identifier;
};

}  // namespace engine
