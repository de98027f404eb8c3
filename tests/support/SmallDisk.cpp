/*
 * Mounts a small tmpfs on a temporary folder and uses up its space with one filler file, so that
 * writes under it meet a real ENOSPC. The constructor records success or the reason for failure,
 * and the destructor unmounts only what was mounted. Fill and Free share nothing but the filler's
 * path, so Free needs no descriptor kept open.
 */
#include "support/SmallDisk.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace test {

namespace fs = std::filesystem;

SmallDisk::SmallDisk(std::size_t bytes) {
#ifdef __EMSCRIPTEN__  // under node there is no mounting
    (void)bytes;
    m_Why = "a full disk is simulated with a small tmpfs, which cannot be mounted under node";
#else
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    m_Mounted = ::mount("tmpfs", Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!m_Mounted)
        m_Why = std::string("a full disk is simulated with a small tmpfs, and mounting one failed (it needs root): ") +
                std::strerror(errno);
#endif
}

SmallDisk::~SmallDisk() {
#ifndef __EMSCRIPTEN__
    // Lazily: a file the test still holds open must not keep the mount alive.
    if (m_Mounted) ::umount2(Path().c_str(), MNT_DETACH);
#endif
}

void SmallDisk::Fill(std::size_t leaveFree) {
    const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << "no filler file: " << std::strerror(errno);
    const std::vector<char> block(4096, 'f');
    // A short write still counts as progress; the loop ends only when write returns 0 or -1.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC) << "the filler stopped for another reason: " << std::strerror(errno);
    struct stat status {};
    ::fstat(fd, &status);
    // The maximum stops a leaveFree larger than the filler from giving a negative length: 8192
    // bytes written with 10000 to leave keeps 0.
    const off_t keep = std::max<off_t>(status.st_size - static_cast<off_t>(leaveFree), 0);
    EXPECT_EQ(::ftruncate(fd, keep), 0) << std::strerror(errno);
    ::close(fd);
}

void SmallDisk::Free() {
    std::error_code ignored;
    fs::remove(filler(), ignored);
}

}  // namespace test
