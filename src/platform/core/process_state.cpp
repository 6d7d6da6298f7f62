/*
 * Collects reset callbacks and runs them in the order they were registered.
 */
#include "platform/core/process_state.hpp"

#include <vector>

namespace hm {
namespace {
// Built on first call, so statics in other files can register during start-up.
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> all;
  return all;
}
}  // namespace

void detail::register_process_state(std::function<void()> reset) {
  resets().push_back(std::move(reset));
}

void reset_process_state() {
  for (auto& reset : resets()) reset();
}

}  // namespace hm
