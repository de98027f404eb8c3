#pragma once
// Log checks shared by tests.
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace test {

/// The texts of the error lines, in order (authored content must cause none).
inline std::vector<std::string> Errors(const engine::CaptureSink& logs) {
    std::vector<std::string> errors;
    for (const auto& line : logs.Lines())
        if (line.Level == engine::LogLevel::Error) errors.push_back(line.Text);
    return errors;
}

}  // namespace test
