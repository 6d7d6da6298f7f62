#pragma once
// The build settings: values the game and the platform's services read at run time (the ad
// network's application key, fill rates and placement names …). Three layers, each overriding
// the one before it:
//
//   1. `settings.json` in the game's data folder: the defaults, and the list of every key;
//   2. the player's file, $XDG_CONFIG_HOME/hedra-maze/settings.json, else
//      ~/.config/hedra-maze/settings.json (a missing file is fine);
//   3. `--set KEY=VALUE` on the command line, in the order given.
//
// Keys are dotted names ("ads.fill.banner"). Both files are JSON objects written as nested
// objects, one level per dot: {"ads": {"fill": {"banner": 0.5}}}; a member name with a dot in it
// is refused, so every key has one spelling. A player's file holds only the keys it changes.
//
// Every key has a rule in code (its kind and its range) and a default in the data folder's file;
// the two must agree. Everything is checked at start: a file that is not JSON, a key the defaults
// do not know (a typo), a value of the wrong kind or out of range is an error naming the file (or
// the flag), the key and the value, and the game stops before it writes anything.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/subsystem.hpp"

namespace hm {

class World;

enum class SettingKind { Text, Number, WholeNumber, Flag };

// What a key may hold. Numbers and whole numbers lie from `min` to `max`; a text may have a
// `check` that returns what is wrong with it ("expected 8 lowercase hexadecimal digits"), or
// an empty string when it is fine.
struct SettingRule {
  std::string key;
  SettingKind kind = SettingKind::Text;
  double min = 0;
  double max = 0;
  std::string (*check)(const std::string& text) = nullptr;
};

// Index by kind: Text holds a string, Number a double, WholeNumber a long long, Flag a bool.
using SettingValue = std::variant<std::string, double, long long, bool>;

struct Setting {
  SettingRule rule;
  SettingValue value;
  std::string source;  // the file or "--set" the effective value came from
};

// Where the three layers are read from.
struct SettingsSources {
  std::filesystem::path defaults;             // the data folder's settings.json
  std::optional<std::filesystem::path> user;  // the player's file; none or missing: no overrides
  std::vector<std::string> overrides;         // "KEY=VALUE" texts of --set, in order
};

struct SettingsLoad {
  std::map<std::string, Setting, std::less<>> values;  // by key, when there were no problems
  // One line per fault, each naming the file or flag, the key and the value:
  //   /home/ana/.config/hedra-maze/settings.json: ads.fill.banner: expected a number from 0 to 1, got 1.5
  //   --set ads.fil.banner=1: unknown setting "ads.fil.banner" (did you mean ads.fill.banner?)
  std::vector<std::string> problems;
  // True when every problem is in a --set flag (bad input on the command line), false when a
  // file is at fault (or none was found).
  bool only_flags = false;

  explicit operator bool() const { return problems.empty(); }
};

// Reads the three layers against `rules`. The defaults must give every key of `rules` and no
// other; the player's file and the flags may give any of them.
SettingsLoad load_settings(const SettingsSources& sources, const std::vector<SettingRule>& rules);

// Reads one value as typed on the command line, by the kind of its rule: a number ("0.5",
// "1e-3"), a whole number in decimal digits, true or false, or the text itself. Returns what is
// wrong, or an empty string when `out` was filled in.
std::string parse_setting_text(const SettingRule& rule, const std::string& text, SettingValue& out);

// The player's file: $XDG_CONFIG_HOME/hedra-maze/settings.json when that variable is an
// absolute path, else <home>/.config/hedra-maze/settings.json; none without either.
std::optional<std::filesystem::path> user_settings_path_for(const std::optional<std::string>& xdg_config_home,
                                                            const std::optional<std::string>& home);
// The same from this process's environment (HOME falls back to the password entry).
std::optional<std::filesystem::path> default_user_settings_path();

// The settings of a run, as a World subsystem: game code and the platform's services read them
// through hm::settings(world). Reading a key that has no rule, or as another kind than its
// rule's, is a fault in the code and throws std::logic_error naming the key.
class Settings : public Subsystem {
public:
  void use(std::map<std::string, Setting, std::less<>> values) { values_ = std::move(values); }
  bool loaded() const { return !values_.empty(); }

  const std::string& text(std::string_view key) const;
  double number(std::string_view key) const;
  long long whole_number(std::string_view key) const;
  bool flag(std::string_view key) const;

  // Changes one value as `--set KEY=VALUE` would; returns what is wrong (and changes nothing),
  // or an empty string.
  std::string set(std::string_view key_equals_value);

  const std::map<std::string, Setting, std::less<>>& values() const { return values_; }

private:
  const Setting& at(std::string_view key, SettingKind kind) const;
  std::map<std::string, Setting, std::less<>> values_;
};

// The run's settings. A World whose settings were never given (a test that builds one directly)
// reads the data folder's defaults alone on first use, with no player file and no flags.
Settings& settings(World& world);

// The rules of every setting the game knows (setting_rules.cpp).
const std::vector<SettingRule>& game_setting_rules();

}  // namespace hm
