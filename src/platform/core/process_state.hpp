#pragma once
// Process-wide state: the values that live for one run of the app and survive scene loads
// (the level score, singleton instances, run flags). Each one is declared as hm::Static<T> so it
// registers itself; `reset_process_state()` puts every one back to its initial value, which is
// how a test simulates closing the app and starting it again inside one process.
#include <functional>
#include <utility>

namespace hm {

// Puts every registered Static back to the value it was declared with.
void reset_process_state();

namespace detail {
void register_process_state(std::function<void()> reset);
}

template <class T>
class Static {
public:
  explicit Static(T initial = T{}) : initial_(initial), value_(std::move(initial)) {
    detail::register_process_state([this] { value_ = initial_; });
  }
  Static(const Static&) = delete;
  Static& operator=(const Static&) = delete;

  Static& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  T& get() { return value_; }
  const T& get() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

  template <class U>
  Static& operator+=(const U& delta) {
    value_ += delta;
    return *this;
  }
  template <class U>
  Static& operator-=(const U& delta) {
    value_ -= delta;
    return *this;
  }

private:
  T initial_;
  T value_;
};

}  // namespace hm
