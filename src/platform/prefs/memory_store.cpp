/*
 * Keeps preferences in an ordered map, where a write replaces both value and type and a missing
 * key reads as nullopt.
 */
#include "platform/prefs/memory_store.hpp"

namespace hm {

std::optional<PrefValue> MemoryStore::read(std::string_view key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void MemoryStore::write(std::string_view key, const PrefValue& value) {
  // Looking up first means a std::string key is built only for a new entry.
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    found->second = value;
  }
}

void MemoryStore::erase(std::string_view key) {
  auto found = values_.find(key);
  if (found != values_.end()) values_.erase(found);
}

void MemoryStore::erase_all() { values_.clear(); }

std::vector<PrefEntry> MemoryStore::entries() const {
  std::vector<PrefEntry> out;
  out.reserve(values_.size());
  // Map order makes the list sorted by key, as the interface requires.
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

}  // namespace hm
