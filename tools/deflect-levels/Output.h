#pragma once
// What deflect-levels prints: results as text for a person, or as JSON (--json) for a program.
#include <vector>

#include <nlohmann/json.hpp>

namespace output {

/// One line per level ("ok" or "FAIL", the level, what was found), its problems beneath, a count.
/// `passed` says what an ok level is ("valid", "solved"). JSON: {"ok", "levels": [...results]}.
void PrintChecks(const std::vector<nlohmann::json>& results, bool json, const char* passed);
/// A level's row of the report from its validate and solve results (same order of levels).
std::vector<nlohmann::json> ReportRows(const std::vector<nlohmann::json>& validated,
                                       const std::vector<nlohmann::json>& solved);
/// The report as a table; JSON: {"ok", "levels": [rows]}.
void PrintReport(const std::vector<nlohmann::json>& rows, bool json);
void PrintShots(const nlohmann::json& shots, bool json);
void PrintComponentTypes(const nlohmann::json& listing, bool json);

}  // namespace output
