/*
 * Replaces a file's content by writing a sibling temporary, syncing it and renaming it over the
 * target, so a failure before the rename leaves the old content untouched.
 */
#include "platform/prefs/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

bool fail(std::string* error, const std::filesystem::path& temporary, const std::string& what) {
    if (error) *error = what;
    std::error_code ignored;
    // Its own error is dropped so that the caller gets the original cause.
    std::filesystem::remove(temporary, ignored);
    return false;
}

std::string systemError(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string* error) {
    std::filesystem::path temporary = target;
    // Staying in the target's directory keeps the rename within one filesystem.
    temporary += ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, temporary, systemError("cannot create", temporary));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The text is built before close, which may change errno.
            const std::string why = systemError("cannot write", temporary);
            ::close(fd);
            return fail(error, temporary, why);
        }
        // A write may be partial: if 4 of 10 bytes land, the next pass sends 6 from offset 4.
        written += static_cast<std::size_t>(n);
    }
    // Syncing before the rename keeps the new name from pointing at data not yet on disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) return fail(error, temporary, systemError("cannot write", temporary));
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) return fail(error, temporary, "cannot replace " + target.string() + ": " + ec.message());
    return true;
}

}  // namespace engine
