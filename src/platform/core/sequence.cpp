/*
 * Stores each wait's wake condition in the suspended coroutine's promise, and logs an exception
 * that escapes a sequence.
 */
#include "platform/core/sequence.hpp"

#include <exception>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace hm {

void Sequence::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    log::error(std::string("a timed sequence failed: ") + e.what());
  } catch (...) {
    log::error("a timed sequence failed with an unknown error");
  }
}

void WaitSeconds::await_suspend(Sequence::Handle handle) const noexcept {
  auto& promise = handle.promise();
  // The deadline is fixed on suspending: at time 10 a wait of 0.5 wakes at 10.5. Without a world
  // it counts from 0.
  const double now = promise.world ? promise.world->precise_time() : 0.0;
  promise.wake = wake::AtTime{now + seconds};
}

void WaitFrame::await_suspend(Sequence::Handle handle) const noexcept {
  auto& promise = handle.promise();
  promise.wake = wake::AfterFrame{promise.world ? promise.world->current_frame() : -1};
}

}  // namespace hm
