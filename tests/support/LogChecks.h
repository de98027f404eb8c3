#pragma once
// Log checks shared by tests.
#include <string>
#include <vector>

#include "LevelRun.h"
#include "platform/log/Log.h"

namespace test {

/// The texts of the error lines, in order (authored content must cause none).
inline std::vector<std::string> Errors(const engine::CaptureSink& logs) {
    std::vector<std::string> errors;
    for (const auto& line : logs.Lines())
        if (line.Level == engine::LogLevel::Error) errors.push_back(line.Text);
    return errors;
}

using levels::k_WelcomeShownAtStart;

/// The error lines besides that note.
inline std::vector<std::string> UnexpectedErrors(const engine::CaptureSink& logs) {
    std::vector<std::string> errors = Errors(logs);
    std::erase(errors, k_WelcomeShownAtStart);
    return errors;
}

}  // namespace test
