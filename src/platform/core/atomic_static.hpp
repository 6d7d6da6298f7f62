#pragma once
// A process-wide value (see process_state.hpp) that one thread writes and others read: a flag a
// worker thread sets and the frame thread tests. Reads and writes look like those of a plain
// value (`flag = true`, `if (flag)`, `flag.get()`) and are atomic; `reset_process_state()` puts
// it back to its initial value like every hm::Static.
#include <atomic>
#include <type_traits>

#include "platform/core/process_state.hpp"

namespace hm {

template <class T>
class AtomicStatic {
  static_assert(std::is_trivially_copyable_v<T>, "an atomic process-wide value must be trivially copyable");

public:
  explicit AtomicStatic(T initial = T{}) : initial_(initial), value_(initial) {
    detail::register_process_state([this] { value_.store(initial_); });
  }
  AtomicStatic(const AtomicStatic&) = delete;
  AtomicStatic& operator=(const AtomicStatic&) = delete;

  AtomicStatic& operator=(T value) {
    value_.store(value);
    return *this;
  }
  operator T() const { return value_.load(); }
  T get() const { return value_.load(); }

private:
  T initial_;
  std::atomic<T> value_;
};

}  // namespace hm
