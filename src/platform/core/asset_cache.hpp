#pragma once
// Shared assets by name (textures, sound clips, meshes). An asset is added as it is or as a
// maker that runs on first use, so a run that never uses an asset never pays for making it.
// Asking for an unknown name gives nullptr and one warning per name.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/log.hpp"

namespace hm {

// `Stored` is what handles point at: `const Asset` for assets nobody edits once made.
template <class Asset, class Stored = const Asset>
class AssetCache {
public:
  using Handle = std::shared_ptr<Stored>;
  using Maker = std::function<Asset()>;
  // Runs on every asset as it is stored under its name (to give it that name, for example).
  using Finish = std::function<void(Asset&, const std::string&)>;

  // `kind` names the assets in the log: "no <kind> named ...".
  AssetCache(std::string kind, Finish finish) : kind_(std::move(kind)), finish_(std::move(finish)) {}

  // Stores `asset` under `name`, in place of any asset or maker of that name.
  Handle add(std::string name, Asset asset) {
    if (finish_) finish_(asset, name);
    auto handle = std::make_shared<Stored>(std::move(asset));
    makers_.erase(name);
    ready_[std::move(name)] = handle;
    return handle;
  }

  void add_maker(std::string name, Maker make) {
    ready_.erase(name);
    makers_[std::move(name)] = std::move(make);
  }

  Handle get(std::string_view name) {
    const std::string key(name);
    if (auto it = ready_.find(key); it != ready_.end()) return it->second;
    if (auto it = makers_.find(key); it != makers_.end()) {
      // A copy: a maker may use the cache itself, which can move the list it sits in.
      const Maker make = it->second;
      return add(key, make());
    }
    if (std::find(reported_missing_.begin(), reported_missing_.end(), key) == reported_missing_.end()) {
      reported_missing_.push_back(key);
      log::warning("no " + kind_ + " named \"" + key + "\"");
    }
    return nullptr;
  }

  bool has(std::string_view name) const {
    const std::string key(name);
    return ready_.contains(key) || makers_.contains(key);
  }
  // Assets made or waiting for their first use.
  std::size_t size() const { return ready_.size() + makers_.size(); }

private:
  std::string kind_;
  Finish finish_;
  std::unordered_map<std::string, Handle> ready_;
  std::unordered_map<std::string, Maker> makers_;
  std::vector<std::string> reported_missing_;
};

}  // namespace hm
