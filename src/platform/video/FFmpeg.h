#pragma once
// What the decoder and the encoder share around FFmpeg: its error texts, and keeping its own log
// quiet (every fault reaches the caller as an error text instead).
#include <string>

namespace engine::ffmpeg {

/// FFmpeg's text for an error code.
std::string ErrorText(int code);
/// Silences FFmpeg's console log; called before any FFmpeg work.
void QuietLog();
/// Puts `message` in `error` (when given) and returns false.
bool Fail(std::string* error, std::string message);

}  // namespace engine::ffmpeg
