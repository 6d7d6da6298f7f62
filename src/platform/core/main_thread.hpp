#pragma once
// Running work on the frame thread from other threads.
//
// `MainThreadQueue` is a thread-safe list of continuations: any thread posts, the World runs them
// at one fixed point of each frame (right after the clock advances, before the frame's settle,
// so what they create takes part in that same frame; docs/engine.md). They run in the order
// posted; one posted while the queue runs waits for the next frame. Once closed (the World is
// going away) a post is dropped, so a worker that finishes late never reaches a destroyed World.
// Workers hold the queue by shared pointer, never the World.
//
// `Task<T>` is the result of an asynchronous request of an outside service: it completes once,
// on whatever thread does the work, with a value, as failed or as cancelled. `then` runs a
// continuation on the completing thread (or at once when already complete); `then_on_main`
// posts it to the frame thread and gives a task that completes when it has run. `wait` blocks
// until completion (tests, and the few callers that are off the frame thread themselves).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/subsystem.hpp"

namespace hm {

class World;

class MainThreadQueue {
public:
  // From any thread. False (and `task` dropped) once the queue is closed.
  bool post(std::function<void()> task);
  // On the frame thread: runs what was posted before the call; returns how many ran.
  std::size_t drain();
  // Drops what is waiting and refuses every later post.
  void close();
  bool closed() const;
  std::size_t waiting() const;

private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
  bool closed_ = false;
};

// The World's queue, as a subsystem: the World drains it each frame and closes it when it goes.
class MainThread : public Subsystem {
public:
  MainThread() : queue_(std::make_shared<MainThreadQueue>()) {}
  ~MainThread() override { queue_->close(); }
  bool post(std::function<void()> task) { return queue_->post(std::move(task)); }
  std::size_t drain() { return queue_->drain(); }
  // For workers: keeps the queue, not the World, alive.
  const std::shared_ptr<MainThreadQueue>& queue() const { return queue_; }

private:
  std::shared_ptr<MainThreadQueue> queue_;
};

MainThread& main_thread(World& world);

enum class TaskStatus { Pending, Completed, Failed, Cancelled };

template <class T>
class Task {
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    TaskStatus status = TaskStatus::Pending;
    std::optional<T> value;
    std::vector<std::function<void()>> next;
  };

public:
  Task() : state_(std::make_shared<State>()) {}

  // Completion, from the thread that did the work; a second completion is ignored. A Task is a
  // handle: copies share one state, so completing through a const copy is fine.
  void complete(T value) const { finish(TaskStatus::Completed, std::move(value)); }
  void fail() const { finish(TaskStatus::Failed, std::nullopt); }
  void cancel() const { finish(TaskStatus::Cancelled, std::nullopt); }

  TaskStatus status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  bool is_completed() const { return status() != TaskStatus::Pending; }
  bool is_faulted() const { return status() == TaskStatus::Failed; }
  bool is_canceled() const { return status() == TaskStatus::Cancelled; }
  // The value of a task completed with one, else `fallback`.
  T result_or(T fallback) const {
    std::lock_guard lock(state_->mutex);
    return state_->value ? *state_->value : std::move(fallback);
  }

  // Blocks until complete or until `limit` has passed; true when complete.
  bool wait(std::chrono::milliseconds limit = std::chrono::milliseconds(60000)) const {
    std::unique_lock lock(state_->mutex);
    return state_->done.wait_for(lock, limit, [&] { return state_->status != TaskStatus::Pending; });
  }

  // Runs `fn(task)` on the completing thread, or here at once when already complete.
  void then(std::function<void(const Task&)> fn) const {
    Task self = *this;
    std::function<void()> run = [self, fn = std::move(fn)] { fn(self); };
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status == TaskStatus::Pending) {
        state_->next.push_back(std::move(run));
        return;
      }
    }
    run();
  }

  // Posts `fn(task)` to the frame thread once complete. The returned task completes (true) when
  // it has run, or is cancelled when the queue closed first.
  Task<bool> then_on_main(std::weak_ptr<MainThreadQueue> main, std::function<void(const Task&)> fn) const {
    Task<bool> after;
    then([main = std::move(main), fn = std::move(fn), after](const Task& self) {
      const std::shared_ptr<MainThreadQueue> queue = main.lock();
      const bool posted = queue && queue->post([fn, self, after] {
        fn(self);
        after.complete(true);
      });
      if (!posted) after.cancel();
    });
    return after;
  }

private:
  void finish(TaskStatus status, std::optional<T> value) const {
    std::vector<std::function<void()>> next;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != TaskStatus::Pending) return;
      state_->status = status;
      state_->value = std::move(value);
      next.swap(state_->next);
    }
    state_->done.notify_all();
    for (auto& fn : next) fn();
  }

  std::shared_ptr<State> state_;
};

}  // namespace hm
