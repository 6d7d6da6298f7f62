/*
 * Hands tasks from other threads to the frame thread through a list guarded by one mutex, which is
 * released before any task is run or destroyed.
 */
#include "platform/core/main_thread.hpp"

#include "platform/core/world.hpp"

namespace hm {

bool MainThreadQueue::post(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  if (closed_) {
    lock.unlock();
    task = nullptr;  // what it captured goes here, outside the lock
    return false;
  }
  tasks_.push_back(std::move(task));
  return true;
}

std::size_t MainThreadQueue::drain() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole list first lets a running task call post() without deadlock; its new task
    // lands in the emptied list.
    now.swap(tasks_);
  }
  for (auto& task : now) task();
  return now.size();
}

void MainThreadQueue::close() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(tasks_);
  }
}

bool MainThreadQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::size_t MainThreadQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

MainThread& main_thread(World& world) { return world.system<MainThread>(); }

}  // namespace hm
