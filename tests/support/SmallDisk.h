#pragma once
// SmallDisk: a real file system of a few kilobytes (a tmpfs mounted on a fresh temporary folder) that a test fills
// up, so that writes fail the way they do on a full phone: short writes, then "No space left on device".
//
//   test::SmallDisk disk(256 * 1024);
//   if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
//   ... open files under disk.Path() ...
//   disk.Fill();    // no byte left
//   disk.Free();    // the space is back
//
// Mounting needs root (CAP_SYS_ADMIN), as in CI; elsewhere the test skips and says why.
#include <cstddef>
#include <filesystem>
#include <string>

#include "support/GameFixture.h"

namespace test {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_Mounted; }
    /// Why the disk could not be mounted.
    const std::string& Why() const { return m_Why; }
    const std::filesystem::path& Path() const { return m_Folder.Path(); }

    /// Writes a filler file until the disk is full, then gives `leaveFree` bytes back (whole pages).
    void Fill(std::size_t leaveFree = 0);
    /// Removes the filler.
    void Free();

private:
    std::filesystem::path filler() const { return Path() / "filler"; }

    TempFolder m_Folder;  // the mount point; removed after the unmount
    bool m_Mounted = false;
    std::string m_Why;
};

}  // namespace test
