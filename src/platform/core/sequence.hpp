#pragma once
// Timed sequences: routines that run over several frames, written as C++20 coroutines.
//
//   hm::Sequence BlinkHedraPoints() {
//     label.color = gold;
//     co_await hm::wait(0.35f);     // seconds of scaled game time
//     label.color = white;
//   }
//   start(BlinkHedraPoints());       // from a component
//
// A sequence runs at once up to its first wait. Waiting sequences are resumed by the World once
// per frame, after the frame steps, in the order they were started. `wait` counts scaled game
// time, so nothing resumes while the time scale is 0. A sequence ends early, without resuming,
// when its component's object is destroyed or deactivated or the scene is left.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace hm {

class World;
struct LoadState;

namespace wake {
struct Now {};
struct AtTime { double time; };
struct AfterFrame { long frame; };
struct When { std::function<bool()> condition; };
struct Loaded { std::shared_ptr<const LoadState> load; };
}  // namespace wake
using WakeCondition = std::variant<wake::Now, wake::AtTime, wake::AfterFrame, wake::When, wake::Loaded>;

class Sequence {
public:
  struct promise_type {
    World* world = nullptr;
    WakeCondition wake;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  void reset() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }

private:
  Handle handle_;
};

// The awaitables. Each stores its wake condition in the suspended sequence's promise.
struct SuspendUntil {
  WakeCondition condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) noexcept { handle.promise().wake = std::move(condition); }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) { return {seconds}; }
inline WaitFrame next_frame() { return {}; }
// A condition whose lambda owns something (captures a Ref or a string by copy) goes into a named
// awaitable first, `auto gone = hm::until([ref] {...}); co_await gone;`: GCC 12 destroys such a
// lambda twice when it is a temporary of the co_await expression itself (seen as a weak count
// released twice under valgrind). Lambdas capturing by reference are unaffected.
inline SuspendUntil until(std::function<bool()> condition) {
  return {wake::When{std::move(condition)}};
}

}  // namespace hm
