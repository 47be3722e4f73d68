#pragma once
// The run's saved profile as a scene service: components reach it with
// scene.GetSystem<wp::Profile>() and read and write typed values by key.
//
// The app opens the profile file and hands the store in once, before the
// first scene loads; until then (tests, tools run headless) the service holds
// an empty in-memory store, so it is always usable and never touches a file
// of its own accord. Scene systems outlive scene loads, so every scene of
// the run reaches the same store. At each frame's end it gives changes that
// another program's lock kept in memory a chance to reach the file.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/SceneSystem.h"
#include "platform/prefs/PrefsStore.h"

namespace wp {

class Profile : public SceneSystem {
public:
    explicit Profile(Scene&) {}
    void OnFrameEnd(Scene&) override { store_.TryKept(); }

    // Replaces the store (the in-memory one, or an earlier hand-over) with `store`.
    void Use(PrefsStore store) { store_ = std::move(store); }
    PrefsStore& Store() { return store_; }

    // The store's typed operations: a missing key, or one stored with another
    // type, reads as 0, 0.0f or "".
    int32_t GetInt(std::string_view key) const { return store_.GetInt(key); }
    float GetFloat(std::string_view key) const { return store_.GetFloat(key); }
    std::string GetString(std::string_view key) const { return store_.GetString(key); }
    bool HasKey(std::string_view key) const { return store_.HasKey(key); }
    void SetInt(std::string_view key, int32_t value) { store_.SetInt(key, value); }
    void SetFloat(std::string_view key, float value) { store_.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) { store_.SetString(key, value); }

    // Every key with its value as each type reads it (a missing type reads as its default).
    void VisitState(FieldVisitor& v) const override;

private:
    PrefsStore store_;
};

}  // namespace wp
