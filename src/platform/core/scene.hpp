#pragma once
// Scenes are builder functions registered by build index and name. Loading one replaces every
// object that is not marked to survive scene loads.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/sequence.hpp"

namespace hm {

class World;

using SceneBuilder = std::function<void(World&)>;

struct SceneEntry {
  int build_index = -1;
  std::string name;
  SceneBuilder build;
};

class SceneRegistry {
public:
  void add(int build_index, std::string name, SceneBuilder build);
  const SceneEntry* find(int build_index) const;
  const SceneEntry* find(std::string_view name) const;
  const std::vector<SceneEntry>& entries() const { return entries_; }

private:
  std::vector<SceneEntry> entries_;
};

// Shared between the World, which advances it, and everyone holding a LoadHandle.
struct LoadState {
  int build_index = -1;
  float progress = 0;  // 0 … 1
  bool done = false;
};

class LoadHandle {
public:
  LoadHandle() = default;
  explicit LoadHandle(std::shared_ptr<const LoadState> state) : state_(std::move(state)) {}
  bool valid() const { return state_ != nullptr; }
  float progress() const { return state_ ? state_->progress : 0.0f; }
  bool done() const { return state_ && state_->done; }
  const std::shared_ptr<const LoadState>& state() const { return state_; }

  // `co_await handle` inside a sequence waits for the load to finish.
  SuspendUntil operator co_await() const { return {wake::Loaded{state_}}; }

private:
  std::shared_ptr<const LoadState> state_;
};

}  // namespace hm
