#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/RoutineFrames.h"

namespace engine {

/// Progress of a background job (a scene load). `isDone` turns true on the main thread.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    /// Set by the job's owner on the main thread.
    void SetProgress(float p) { progress_ = p; }
    void Complete() {
        done_ = true;
        progress_ = 1.0f;
    }
    /// True when the job ended without its result; `error` says why (one line).
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    /// Ends the job without its result (main thread). `isDone` turns true so that waiters resume.
    void Fail(std::string error) {
        error_ = error.empty() ? std::string("failed") : std::move(error);
        done_ = true;
    }

private:
    bool done_ = false;
    float progress_ = 0.0f;
    std::string error_;
};

/// What a suspended routine waits for.
enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Async };

/// A step-wise routine: a C++20 coroutine returning `Routine`, run by `Behaviour::StartCoroutine`.
/// Between steps it awaits `WaitForSeconds`, `NextFrame`, `WaitForEndOfFrame` or an `AsyncOperation`.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;  // for Seconds: the delay asked for
        std::shared_ptr<AsyncOperation> async;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from the routine pool: starting a routine in play allocates nothing.
        static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFrames::Free(frame, size);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_{};
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::shared_ptr<AsyncOperation> async;
    bool await_ready() const noexcept { return kind == WaitKind::Async && async && async->isDone(); }
    void await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        p.wait = kind;
        p.seconds = seconds;
        p.async = async;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes on the first frame whose game time is at or after now + `seconds`.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
    return {WaitKind::Seconds, seconds, nullptr};
}
/// Resumes in the next frame, at the point where delayed calls run.
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, nullptr};
}
/// Resumes at the end of this frame, after rendering.
inline detail::WaitAwaiter WaitForEndOfFrame() {
    return {WaitKind::EndOfFrame, 0, nullptr};
}
/// Resumes on the first frame in which `op` is done (at once if it already is).
inline detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op) {
    return {WaitKind::Async, 0, std::move(op)};
}

/// Identifies a started routine for `StopCoroutine`. Zero is "none".
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
