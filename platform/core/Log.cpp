/*
 * Sends each log line to the attached sinks in the order they were added. One mutex guards the
 * sink list and is held while the sinks run, so lines from several threads reach them one at a
 * time. LogCapture is a sink that lives as long as its object and stores what it hears for later
 * queries. With no sink attached, a line is dropped.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace wp {
namespace {

struct Sinks {
    std::mutex mutex;  // worker threads (navigation builds) may log too
    std::vector<std::pair<int, LogSink>> list;
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer sink.
    int nextId = 1;
};

Sinks& AllSinks() {
    static Sinks sinks;
    return sinks;
}

void Write(LogLevel level, std::string_view text) {
    Sinks& s = AllSinks();
    // The mutex is not recursive and stays locked during the sink calls, so a sink must not log,
    // add a sink or remove one.
    std::lock_guard lock(s.mutex);
    LogLine line{level, std::string(text)};
    for (auto& [id, sink] : s.list) sink(line);
}

}  // namespace

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

int Log::AddSink(LogSink sink) {
    Sinks& s = AllSinks();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.list.emplace_back(id, std::move(sink));
    return id;
}

// Waits for a line being written to finish, so on return the sink is no longer running. An unknown
// id changes nothing.
void Log::RemoveSink(int id) {
    Sinks& s = AllSinks();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.list, [id](auto& entry) { return entry.first == id; });
}

LogSink Log::ConsoleSink() {
    return [](const LogLine& line) {
        std::fprintf(stderr, "%s%s\n", line.level == LogLevel::Error ? "error: " : "debug: ", line.text.c_str());
    };
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why a capture cannot be copied.
    id_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

int LogCapture::Count(std::string_view exactText) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text == exactText; }));
}

// Returns copies, in logging order, which outlast Clear and the capture itself.
std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

}  // namespace wp
