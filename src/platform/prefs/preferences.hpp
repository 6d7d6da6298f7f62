#pragma once
// The preference store: the one place where anything that outlives a run of the game is kept.
//
// The game calls the facade `Preferences`; it never sees a backend. Rules every backend keeps:
//  - keys are exact, case-sensitive texts; each key holds one value of one type (int, float or
//    string) and a write replaces both the value and the type;
//  - reads of an absent key give 0, 0.0f or the empty text (or the default given);
//  - a write is visible to every later read at once and, for the durable backend, is on disk
//    before the call returns (so a crash of the process right after loses nothing);
//  - nothing here throws at the game: a store that cannot be written logs one line and keeps
//    serving from its cache, so the run goes on; save_problem() then says why progress is not
//    being saved, so the game can show it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hm {

enum class PrefType { Int, Float, String };

using PrefValue = std::variant<std::int32_t, float, std::string>;

PrefType type_of(const PrefValue& value);
std::string_view type_name(PrefType type);  // "int", "float", "string"

struct PrefEntry {
  std::string key;
  PrefValue value;
};

// Where values really live. Reads come from the backend's own memory; writes go through.
class PreferenceBackend {
public:
  virtual ~PreferenceBackend() = default;
  virtual std::optional<PrefValue> read(std::string_view key) const = 0;
  virtual void write(std::string_view key, const PrefValue& value) = 0;
  virtual void erase(std::string_view key) = 0;
  virtual void erase_all() = 0;
  virtual std::vector<PrefEntry> entries() const = 0;  // sorted by key
  // Why changes are not reaching durable storage right now (a write failed, the store is
  // read-only or memory-only); nullopt while everything written is saved.
  virtual std::optional<std::string> save_problem() const { return std::nullopt; }
  // Tries at once to save what failed writes left unsaved, without waiting out any pause
  // between retries; what still fails is logged. Nothing to do for a backend that saves every
  // write or none.
  virtual void save_unsaved() {}
};

// The nine operations the game uses, plus listing and reset for the support tool.
class Preferences {
public:
  explicit Preferences(std::unique_ptr<PreferenceBackend> backend);

  void set_int(std::string_view key, std::int32_t value);
  std::int32_t get_int(std::string_view key) const;
  std::int32_t get_int(std::string_view key, std::int32_t fallback) const;
  void set_float(std::string_view key, float value);
  float get_float(std::string_view key) const;
  void set_string(std::string_view key, std::string_view value);
  std::string get_string(std::string_view key) const;
  bool has_key(std::string_view key) const;
  void delete_key(std::string_view key);

  void delete_all();
  std::vector<PrefEntry> entries() const;
  std::optional<PrefValue> value(std::string_view key) const;
  // See PreferenceBackend::save_problem(): a short reason such as "database is locked".
  std::optional<std::string> save_problem() const;
  // See PreferenceBackend::save_unsaved(): the game's last try as a run ends.
  void save_unsaved();

  // Puts another backend in this one's place and hands back the one it replaces. A watched
  // replay plays in a memory copy of the recorded values, so nothing it does reaches the
  // player's own store; the store comes back when the replay ends.
  std::unique_ptr<PreferenceBackend> swap_backend(std::unique_ptr<PreferenceBackend> backend);

private:
  std::unique_ptr<PreferenceBackend> backend_;
};

}  // namespace hm
