#pragma once
// Timed sequences: C++20 coroutines that run across frames.
//
//     wp::Sequence Attack() {
//         volume->SetEnabled(true);
//         co_await wp::Wait(0.1f);   // game seconds
//         volume->SetEnabled(false);
//     }
//
// Start one with Component::StartSequence: it runs at once up to its first
// co_await, then resumes in the frame's sequence pass once its wait is over.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace wp {

class Sequence {
public:
    struct promise_type {
        double resumeAt = 0;      // game time at which the wait ends
        uint64_t resumeFrame = 0; // never resumes before this frame
        std::function<bool()> until;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle GetHandle() const { return handle_; }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

namespace detail {
// The clock of the scene whose sequences are running; set by the scene before it
// resumes or starts a sequence (everything runs on the main thread).
struct SequenceClock {
    double gameTime = 0;
    uint64_t frame = 0;
};
SequenceClock& CurrentSequenceClock();
}  // namespace detail

// Waits `seconds` of game time; at least until the next frame, even for 0.
struct Wait {
    // A constructor rather than an aggregate, so Wait(0.5f) compiles where
    // parenthesised aggregate set-up is missing (clang 14).
    constexpr Wait(float s) noexcept : seconds(s) {}  // NOLINT: as light as the number it wraps
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& clock = detail::CurrentSequenceClock();
        h.promise().resumeAt = clock.gameTime + seconds;
        h.promise().resumeFrame = clock.frame + 1;
    }
    void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& clock = detail::CurrentSequenceClock();
        h.promise().resumeAt = clock.gameTime;
        h.promise().resumeFrame = clock.frame + 1;
    }
    void await_resume() const noexcept {}
};

// Waits until `condition` holds, testing it once per frame from the next frame on.
struct Until {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept {
        NextFrame{}.await_suspend(h);
        h.promise().until = std::move(condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace wp
