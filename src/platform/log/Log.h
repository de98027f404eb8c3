#pragma once
// Logging: information, warning and error lines, switched on or off as a whole.
//
// Every line goes to every installed sink in order. The console sink is installed at start-up;
// tests install a CaptureSink and assert exact texts. When logging is switched off nothing reaches
// any sink.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

/// Writes "I ", "W " or "E " plus the text to stdout (info) or stderr (warning, error).
class ConsoleSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
};

/// Keeps every line in memory; installs itself on construction and removes itself on destruction.
class CaptureSink final : public LogSink {
public:
    struct Line {
        LogLevel Level;
        std::string Text;
    };
    CaptureSink();
    ~CaptureSink() override;
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;

    void Write(LogLevel level, std::string_view text) override;
    const std::vector<Line>& Lines() const { return m_Lines; }
    /// True when some line of the level has exactly this text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    /// True when some line starts with the prefix.
    bool ContainsPrefix(std::string_view prefix) const;
    /// The texts of all lines, in order.
    std::vector<std::string> Texts() const;
    void Clear() { m_Lines.clear(); }

private:
    std::vector<Line> m_Lines;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

/// The global switch; on by default.
void SetEnabled(bool enabled);
bool IsEnabled();

/// Sinks are not owned; a sink must be removed before it is destroyed.
void AddSink(LogSink* sink);
void RemoveSink(LogSink* sink);
/// Console output is on by default; tests and benchmarks may silence it.
void SetConsoleEnabled(bool enabled);
}  // namespace Log

}  // namespace engine
