#pragma once
// Debug and error lines, sent to whatever sinks are attached.
// Tests attach a capture; the game's console sink is attached by `--log`.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wp {

enum class LogLevel { Debug, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

namespace Log {
void Debug(std::string_view text);
void Error(std::string_view text);
// Returns an id for RemoveSink.
int AddSink(LogSink sink);
void RemoveSink(int id);
// Prints lines to stderr, debug lines prefixed "debug: " and errors "error: ".
LogSink ConsoleSink();
}  // namespace Log

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // some line contains `text`
    int Count(std::string_view exactText) const;  // lines equal to `exactText`
    std::vector<std::string> Errors() const;
    void Clear() { lines_.clear(); }

private:
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace wp
