#pragma once
// Weak references between objects and components.
//
// Anything that can be destroyed (objects, components) carries a lifetime token. A Ref<T> holds
// the target and a weak view of its token; once the target is destroyed (at the end of the frame
// in which destroy was asked for) the Ref reads as empty. Code that touches an optional
// reference writes `if (auto* t = ref.get())`, so an unassigned or destroyed target is skipped.
#include <memory>

namespace hm {

class World;

class Lifetimed {
public:
  Lifetimed() = default;
  Lifetimed(const Lifetimed&) = delete;
  Lifetimed& operator=(const Lifetimed&) = delete;
  virtual ~Lifetimed() = default;

  std::weak_ptr<const int> lifetime_token() const { return token_; }

private:
  friend class World;
  // Refs read empty from here on; the World calls it when a destroy takes effect and frees the
  // memory later, once no hook is running.
  void end_lifetime() { token_.reset(); }

  std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) token_ = target->lifetime_token();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return token_.expired() ? nullptr : target_; }
  explicit operator bool() const { return get() != nullptr; }
  // Only for code that has just checked the reference; an empty Ref here is a bug.
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  void reset() {
    target_ = nullptr;
    token_.reset();
  }

private:
  T* target_ = nullptr;
  std::weak_ptr<const int> token_;
};

}  // namespace hm
