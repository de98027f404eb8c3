/*
 * Turns the JSON results of the checks into text on standard output, or prints the JSON itself.
 * Every public Print function settles the JSON case first and returns, so the code below it deals
 * with text alone. ReportRows prints nothing: it joins the validate and solve results of each
 * level into the rows that PrintReport expects. Keys that a stopped check may lack are read with a
 * default, while those read with [] on a const value, such as "problems", must be present.
 */
#include "Output.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace output {

using nlohmann::json;

namespace {

// A result without "ok" counts as failed, and an empty list counts as all ok.
bool allOk(const std::vector<json>& results) {
    return std::all_of(results.begin(), results.end(), [](const json& r) { return r.value("ok", false); });
}

void printJson(const json& value) { std::printf("%s\n", value.dump(2).c_str()); }

json levelsDocument(const std::vector<json>& results) { return {{"ok", allOk(results)}, {"levels", results}}; }

// Takes the decimals at run time through "%.*f": fixed(2.4, 2) gives "2.40". Text longer than the
// buffer is cut, not overrun.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The share is a fraction from 0 to 1, so 0.125 prints as "12.5%". Null, the report's value for a
// solve that never reached its search, prints as "-".
std::string percent(const json& share) {
    if (!share.is_number()) return "-";
    return fixed(share.get<double>() * 100, 1) + "%";
}

std::string seconds(const json& value) { return value.is_number() ? fixed(value.get<double>(), 1) + " s" : "-"; }

/// "Plank horizontally +105 degrees, Gate vertically +2.40 units".
std::string dragsText(const json& drags) {
    std::string text;
    for (const json& d : drags) {
        const bool degrees = d.value("unit", "") == "degrees";
        const double travel = d.value("travel", 0.0);
        // printf writes the minus of a negative travel itself, so only the plus is added here.
        // Turns are rounded to whole degrees, slides keep two decimals.
        text += (text.empty() ? "" : ", ") + d.value("axis", "") + " " + (travel >= 0 ? "+" : "") +
                fixed(travel, degrees ? 0 : 2) + " " + d.value("unit", "");
    }
    return text.empty() ? "no drag" : text;
}

/// What a solve found, in a line; empty for a validate result.
std::string found(const json& r) {
    // Solve sets "trials" only after its search has run, together with the share, the quickest win
    // and the drags. Its presence therefore guards the reads below, and a solve that stopped early
    // also gives an empty text.
    if (!r.contains("trials")) return "";
    std::string text = "won by " + percent(r["winningShare"]) + " of " + std::to_string(r.value("trials", 0)) + " drags";
    if (r["quickestWin"].is_number()) text += "; quickest " + seconds(r["quickestWin"]) + ": " + dragsText(r["drags"]);
    return text;
}

std::string joined(const json& list) {
    std::string text;
    for (const json& item : list) text += (text.empty() ? "" : ", ") + item.get<std::string>();
    return text.empty() ? "-" : text;
}

}  // namespace

void PrintChecks(const std::vector<json>& results, bool asJson, const char* passed) {
    if (asJson) return printJson(levelsDocument(results));
    int ok = 0;
    for (const json& r : results) {
        ok += r.value("ok", false) ? 1 : 0;
        const std::string what = found(r);
        std::printf("%-5s %-24s level %d%s%s\n", r.value("ok", false) ? "ok" : "FAIL", r.value("level", "").c_str(),
                    r.value("playedAs", 0), what.empty() ? "" : "  ", what.c_str());
        for (const json& problem : r["problems"]) std::printf("      %s\n", problem.get<std::string>().c_str());
    }
    std::printf("%d of %zu levels %s\n", ok, results.size(), passed);
}

// Pairs the two lists by position, so both must hold the same levels in the same order; entries
// past the end of the shorter list are dropped.
std::vector<json> ReportRows(const std::vector<json>& validated, const std::vector<json>& solved) {
    std::vector<json> rows;
    for (std::size_t i = 0; i < validated.size() && i < solved.size(); ++i) {
        const json& v = validated[i];
        const json& s = solved[i];
        json problems = v["problems"];
        // Both checks load the level and test its ranges, so they can report the same line twice.
        // With [A, B] from validate and [B, C] from solve, the row keeps [A, B, C].
        for (const json& p : s["problems"])
            if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(p);
        // The solve figures need defaults because a solve that fails to load or has nothing to
        // search returns without them. "ok" is worked out afresh from the joined problems, so a
        // level passes only when neither check complained.
        rows.push_back({{"level", v["level"]},
                        {"template", v["template"]},
                        {"kind", v["kind"]},
                        {"playedAs", v["playedAs"]},
                        {"mechanics", s.value("mechanics", json::array())},
                        {"obstacles", s.value("obstacles", 0)},
                        {"winningShare", s.value("winningShare", json(nullptr))},
                        {"quickestWin", s.value("quickestWin", json(nullptr))},
                        {"ok", problems.empty()},
                        {"problems", problems}});
    }
    return rows;
}

void PrintReport(const std::vector<json>& rows, bool asJson) {
    if (asJson) return printJson(levelsDocument(rows));
    // The column widths here must match those of the row format below, or the headings drift from
    // their columns.
    std::printf("%-24s %-5s %-8s %-36s %9s %13s %11s  %s\n", "level", "as", "kind", "mechanics", "obstacles",
                "winning share", "time to win", "verdict");
    for (const json& r : rows) {
        std::printf("%-24s %-5d %-8s %-36s %9d %13s %11s  %s\n", r.value("level", "").c_str(), r.value("playedAs", 0),
                    r.value("kind", "").c_str(), joined(r["mechanics"]).c_str(), r.value("obstacles", 0),
                    percent(r["winningShare"]).c_str(), seconds(r["quickestWin"]).c_str(),
                    r.value("ok", false) ? "ok" : "FAILS");
        for (const json& problem : r["problems"]) std::printf("    %s\n", problem.get<std::string>().c_str());
    }
}

void PrintShots(const json& shots, bool asJson) {
    if (asJson) return printJson(shots);
    for (const json& level : shots["levels"]) {
        // A picture that could not be made has no key, so its path prints as nothing and the
        // reason follows among the problems.
        std::printf("%-5s %-24s %s %s\n", level.value("ok", false) ? "ok" : "FAIL", level.value("level", "").c_str(),
                    level.value("start", "").c_str(), level.value("solved", "").c_str());
        for (const json& problem : level["problems"]) std::printf("      %s\n", problem.get<std::string>().c_str());
    }
    // The sheet stays null when it was not made.
    if (shots["sheet"].is_string()) std::printf("contact sheet: %s\n", shots["sheet"].get<std::string>().c_str());
    for (const json& problem : shots["problems"]) std::printf("%s\n", problem.get<std::string>().c_str());
}

namespace {

// Prints one field a line and calls itself for nested fields, two spaces deeper each time: depth 0
// is indented by two spaces, depth 1 by four. A "range" must hold two values, the lower and upper
// end.
void printFields(const json& fields, int depth) {
    for (const json& f : fields) {
        std::string line = std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') + f.value("name", "") + ": " +
                           f.value("type", "");
        if (f.contains("range")) line += ", " + f["range"][0].dump() + " to " + f["range"][1].dump();
        std::printf("%s\n", line.c_str());
        if (f.contains("fields")) printFields(f["fields"], depth + 1);
    }
}

}  // namespace

void PrintComponentTypes(const json& listing, bool asJson) {
    if (asJson) return printJson(listing);
    for (const json& type : listing) {
        std::printf("%s%s\n", type.value("type", "").c_str(), type.value("kind", "") == "transform" ? " (transform)" : "");
        if (type["fields"].empty()) std::printf("  (no fields)\n");
        printFields(type["fields"], 0);
    }
}

}  // namespace output
