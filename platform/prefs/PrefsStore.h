#pragma once
// The saved profile: a persistent map from string keys to 32-bit integers,
// 32-bit floats or strings, kept in one SQLite file.
//
// Every setter has committed its value to disk (WAL, synchronous=FULL) before
// it returns, so a crash or power cut never loses a write that returned.
// Another copy of the game may use the same file: a write waits for its lock
// with growing pauses (one line says so, once); a lock held for longer than a
// copy of the game ever holds it keeps the values in memory, visible to reads,
// until the file is free, and TryKept (called every frame) stores them then
// without ever waiting; one line says they are saved. A file locked through
// the open shows what could be read of it and is opened the same way, later.
// Nothing here reports failure to the caller: a
// failed read yields the default, a failed write logs an error line naming
// the key.
//
// Main thread only. Scene code reaches the run's store through the `Profile`
// scene system (Profile.h).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wp {

class PrefsStore {
public:
    // Starts as an empty in-memory profile, so a store is always usable.
    PrefsStore();
    ~PrefsStore();
    PrefsStore(PrefsStore&&) noexcept;
    PrefsStore& operator=(PrefsStore&&) noexcept;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (or creates, with its folders) the profile file at `path`.
    // A damaged or unreadable file is moved aside to
    // "<path>.damaged-<time>" with one error line, and a fresh profile is
    // started in its place. A sound file that can only be read (its rights,
    // its folder's, or a log left by a run with other rights) is never moved:
    // its values are copied into memory, with one line. A file another
    // program keeps locked through the wait is used as far as it can be read
    // and opened by TryKept once it is free. Returns false when changes will
    // not reach a file; the store then holds an in-memory profile for this run
    // (logged).
    bool Open(const std::filesystem::path& path);

    // An empty profile that lives as long as the store (tests, fallback).
    void OpenInMemory();

    // Reading a missing key, or a key stored with another type, yields
    // 0, 0.0f or "".
    int32_t GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    // True if the key exists, whatever its type.
    bool HasKey(std::string_view key) const;
    // Every key held (stored or waiting to be), sorted.
    std::vector<std::string> Keys() const;

    // Stores `value` under `key`, replacing any earlier value of any type.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Stores the changes a lock kept out, if the file is free now: never waits,
    // and tries the file at most five times a second. Call it once a frame.
    void TryKept();
    // True while changes wait in memory for the file.
    bool KeepsChanges() const;
    // How long a read or write waits for another program's lock before the
    // change is kept in memory (5 s; tests shorten it). Covers the whole open.
    void SetLockWait(std::chrono::milliseconds wait);

    // The file in use; empty for an in-memory profile.
    const std::filesystem::path& Path() const;
    // Where the last Open moved a damaged file; empty if it did not.
    const std::filesystem::path& MovedAsidePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace wp
