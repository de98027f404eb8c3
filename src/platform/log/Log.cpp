/*
 * Sends each log line to the console and then to the added sinks, in the order they were added.
 * All of it hangs on one process-wide state: a main switch that stops everything, a second switch
 * for the console alone, and the list of sink pointers. Nothing here takes a lock.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
struct LogState {
    bool Enabled = true;
    bool ConsoleEnabled = true;
    ConsoleSink Console;
    std::vector<LogSink*> Sinks;
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void ConsoleSink::Write(LogLevel level, std::string_view text) {
    // Indexed by the level's value, so the order must match LogLevel.
    static constexpr const char* k_Prefix[] = {"I ", "W ", "E "};
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    // The view need not end in a null character, so its length is passed as the precision.
    std::fprintf(out, "%s%.*s\n", k_Prefix[static_cast<int>(level)], static_cast<int>(text.size()), text.data());
}

CaptureSink::CaptureSink() { Log::AddSink(this); }
CaptureSink::~CaptureSink() { Log::RemoveSink(this); }

// The text is copied because the view may not outlive the call.
void CaptureSink::Write(LogLevel level, std::string_view text) { m_Lines.push_back({level, std::string(text)}); }

bool CaptureSink::Contains(std::string_view text) const {
    return std::any_of(m_Lines.begin(), m_Lines.end(), [&](const Line& l) { return l.Text == text; });
}

bool CaptureSink::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(m_Lines.begin(), m_Lines.end(),
                       [&](const Line& l) { return l.Level == level && l.Text == text; });
}

bool CaptureSink::ContainsPrefix(std::string_view prefix) const {
    return std::any_of(m_Lines.begin(), m_Lines.end(),
                       [&](const Line& l) { return std::string_view(l.Text).starts_with(prefix); });
}

std::vector<std::string> CaptureSink::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(m_Lines.size());
    for (const Line& l : m_Lines) texts.push_back(l.Text);
    return texts;
}

namespace Log {
void Write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (!s.Enabled) return;
    if (s.ConsoleEnabled) s.Console.Write(level, text);
    // A sink must not add or remove sinks from its Write, as that would invalidate this loop.
    for (LogSink* sink : s.Sinks) sink->Write(level, text);
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void SetEnabled(bool enabled) { state().Enabled = enabled; }
bool IsEnabled() { return state().Enabled; }
void SetConsoleEnabled(bool enabled) { state().ConsoleEnabled = enabled; }

void AddSink(LogSink* sink) { state().Sinks.push_back(sink); }
void RemoveSink(LogSink* sink) {
    auto& sinks = state().Sinks;
    // Drops every entry for the sink, even if it was added twice; an unknown sink changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
}  // namespace Log

}  // namespace engine
