/*
 * Puts typed access on top of whichever backend is in place. Setters wrap their argument in a
 * PrefValue and pass it on; typed getters go through read_as(), which settles absent keys and
 * wrong types in one spot. Nothing is cached here, so swap_backend() takes effect with the next
 * call.
 */
#include "platform/prefs/preferences.hpp"

#include "platform/prefs/memory_store.hpp"

namespace hm {
namespace {

// Reads `key` as a T; an absent key or one holding another type gives `fallback`.
template <typename T>
T read_as(const PreferenceBackend& backend, std::string_view key, T fallback) {
  auto stored = backend.read(key);
  if (!stored) return fallback;
  // No conversion takes place: a key holding int 3 read with get_float() gives the fallback, not
  // 3.0.
  if (const T* typed = std::get_if<T>(&*stored)) return *typed;
  return fallback;
}

}  // namespace

PrefType type_of(const PrefValue& value) {
  // The indices follow the order of alternatives in PrefValue; reordering the variant means
  // changing these cases too.
  switch (value.index()) {
    case 0: return PrefType::Int;
    case 1: return PrefType::Float;
    default: return PrefType::String;
  }
}

// SqliteStore writes these texts into its type column, and its CHECK and decode() accept no
// others, so changing one breaks stored files.
std::string_view type_name(PrefType type) {
  switch (type) {
    case PrefType::Int: return "int";
    case PrefType::Float: return "float";
    case PrefType::String: return "string";
  }
  return "?";
}

// A missing backend would crash the first read; a memory store keeps the run going instead.
Preferences::Preferences(std::unique_ptr<PreferenceBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<MemoryStore>()) {}

void Preferences::set_int(std::string_view key, std::int32_t value) { backend_->write(key, value); }

std::int32_t Preferences::get_int(std::string_view key) const { return get_int(key, 0); }

std::int32_t Preferences::get_int(std::string_view key, std::int32_t fallback) const {
  return read_as<std::int32_t>(*backend_, key, fallback);
}

void Preferences::set_float(std::string_view key, float value) { backend_->write(key, value); }

float Preferences::get_float(std::string_view key) const {
  return read_as<float>(*backend_, key, 0.0f);
}

void Preferences::set_string(std::string_view key, std::string_view value) {
  backend_->write(key, std::string(value));
}

std::string Preferences::get_string(std::string_view key) const {
  return read_as<std::string>(*backend_, key, std::string());
}

// True for a value of any type, so get_int() may still give its fallback for a key that exists.
bool Preferences::has_key(std::string_view key) const { return backend_->read(key).has_value(); }

void Preferences::delete_key(std::string_view key) { backend_->erase(key); }

void Preferences::delete_all() { backend_->erase_all(); }

std::unique_ptr<PreferenceBackend> Preferences::swap_backend(std::unique_ptr<PreferenceBackend> backend) {
  // As in the constructor, null becomes an empty memory store, so the other methods can use
  // backend_ unchecked.
  if (!backend) backend = std::make_unique<MemoryStore>();
  std::swap(backend_, backend);
  return backend;
}

std::vector<PrefEntry> Preferences::entries() const { return backend_->entries(); }

std::optional<PrefValue> Preferences::value(std::string_view key) const {
  return backend_->read(key);
}

std::optional<std::string> Preferences::save_problem() const { return backend_->save_problem(); }

void Preferences::save_unsaved() { backend_->save_unsaved(); }

}  // namespace hm
