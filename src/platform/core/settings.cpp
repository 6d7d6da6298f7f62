/*
 * Builds the table of settings from the defaults file, the player's file and the --set flags,
 * checking each value against the rule for its key. load_settings runs the layers in that order
 * over one shared map, so a later layer overwrites an earlier one, and faults are collected as
 * lines of text instead of stopping at the first. JSON values go through parse_json and command
 * line texts through parse_setting_text; both fill the variant member that fits the rule's kind.
 * The Settings getters rely on that match, and the map is handed out only when no problem was
 * noted.
 */
#include "platform/core/settings.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/data_dir.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/store_location.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Values = std::map<std::string, Setting, std::less<>>;
using Rules = std::map<std::string, const SettingRule*, std::less<>>;

constexpr const char* kFolder = "hedra-maze";
constexpr const char* kFile = "settings.json";

std::string number_text(double value) {
  char buffer[32];
  // Up to fifteen significant digits without trailing zeros: 0.1 prints as 0.1 and 60 as 60, where
  // %f would give 0.100000.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// What a value looks like in a message: JSON as written, cut short when long.
std::string shown(const json& value) {
  std::string text = value.dump();
  constexpr std::size_t kLongest = 60;
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "…";
  return text;
}

std::string expected(const SettingRule& rule) {
  switch (rule.kind) {
    case SettingKind::Text: return "expected a text";
    case SettingKind::Number: return "expected a number from " + number_text(rule.min) + " to " + number_text(rule.max);
    case SettingKind::WholeNumber:
      return "expected a whole number from " + number_text(rule.min) + " to " + number_text(rule.max);
    case SettingKind::Flag: return "expected true or false";
  }
  return "expected a value";
}

// A text's own check, with the value named.
std::string checked_text(const SettingRule& rule, const std::string& text, const std::string& as_shown, SettingValue& out) {
  // A rule without a check takes any text. On a refusal `out` keeps its old value.
  if (rule.check != nullptr) {
    if (std::string wrong = rule.check(text); !wrong.empty()) return wrong + ", got " + as_shown;
  }
  out = text;
  return {};
}

// Both ends count as inside. The finite test turns away infinity and NaN, which std::from_chars
// accepts when spelled inf and nan.
bool in_range(const SettingRule& rule, double value) { return std::isfinite(value) && value >= rule.min && value <= rule.max; }

// A value from a file, by the kind of its rule.
std::string parse_json(const SettingRule& rule, const json& value, SettingValue& out) {
  const std::string wrong = expected(rule) + ", got " + shown(value);
  switch (rule.kind) {
    case SettingKind::Text:
      if (!value.is_string()) return wrong;
      return checked_text(rule, value.get<std::string>(), shown(value), out);
    case SettingKind::Number:
      if (!value.is_number() || !in_range(rule, value.get<double>())) return wrong;
      // An integer in the file, such as 1, is stored as a double too, because Settings::number
      // reads the double member.
      out = value.get<double>();
      return {};
    case SettingKind::WholeNumber:
      // Goes by how the number is written: 20 passes, but 20.0 is a floating-point number to the
      // JSON library and is refused. The range is tested before the conversion to long long.
      if (!value.is_number_integer() || !in_range(rule, value.get<double>())) return wrong;
      out = value.get<long long>();
      return {};
    case SettingKind::Flag:
      if (!value.is_boolean()) return wrong;
      out = value.get<bool>();
      return {};
  }
  return wrong;
}

// Counts the single-letter insertions, deletions and replacements that turn `a` into `b`, keeping
// one row of the usual table. For "fil" and "fill" the row starts as 0 1 2 3 4, becomes 1 0 1 2 3,
// then 2 1 0 1 2, then 3 2 1 0 1, and its last cell gives the distance 1.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten: the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string unknown(const std::string& key, const Rules& rules) {
  std::string message = "unknown setting \"" + key + "\"";
  const std::string* nearest = nullptr;
  std::size_t best = 3;  // a slip of a letter or two; anything further is another word
  for (const auto& [known, rule] : rules) {
    // The strict comparison keeps the first of equally near keys in map order. "ads.fil.banner" is
    // 1 away from "ads.fill.banner", so that key is suggested.
    if (const std::size_t d = edit_distance(key, known); d < best) {
      best = d;
      nearest = &known;
    }
  }
  return nearest ? message + " (did you mean " + *nearest + "?)" : message;
}

// The keys below `group` ("ads.fill" → "ads.fill.banner, ads.fill.interstitial, …").
std::vector<std::string> keys_below(std::string_view group, const Rules& rules) {
  std::vector<std::string> keys;
  // The dot keeps one key from passing as the group of a longer one: "ads.placements.extrapoints."
  // does not start "ads.placements.extrapointsIneed".
  const std::string prefix = std::string(group) + ".";
  for (const auto& [known, rule] : rules) {
    if (known.rfind(prefix, 0) == 0) keys.push_back(known);
  }
  return keys;
}

std::string listed(const std::vector<std::string>& keys) {
  std::string text;
  for (std::size_t i = 0; i < keys.size() && i < 3; ++i) text += (i ? ", " : "") + keys[i];
  return keys.size() > 3 ? text + ", …" : text;
}

// Reads one JSON source on top of what earlier layers left in the shared map. The rules, values
// and problems are held by reference and must outlive it. Only good values are written, so a
// refused one leaves the earlier layer's entry in place.
class Layer {
public:
  Layer(std::string source, const Rules& rules, Values& values, std::vector<std::string>& problems)
      : source_(std::move(source)), rules_(rules), values_(values), problems_(problems) {}

  void problem(const std::string& key, const std::string& what) {
    problems_.push_back(source_ + ": " + (key.empty() ? "" : key + ": ") + what);
  }

  // One object of the file, its members named below `prefix`.
  void read_object(const json& object, const std::string& prefix) {
    for (const auto& [name, value] : object.items()) {
      const std::string key = prefix.empty() ? name : prefix + "." + name;
      // Tested before the lookup, since a member literally named "ads.fill.banner" would otherwise
      // match its rule directly.
      if (name.empty() || name.find('.') != std::string::npos) {
        problem("\"" + key + "\"", "write one name per level, as nested objects (" + nested_example(key) + ")");
        continue;
      }
      if (auto rule = rules_.find(key); rule != rules_.end()) {
        // Noted before parsing, so a default with a wrong value is reported once for that value
        // and not again as missing.
        given_.insert(key);
        SettingValue parsed;
        if (std::string wrong = parse_json(*rule->second, value, parsed); !wrong.empty()) {
          problem(key, wrong);
        } else {
          values_[key] = Setting{*rule->second, std::move(parsed), source_};
        }
        continue;
      }
      // The key is no setting itself but the start of some, so go down one level. Only such groups
      // are entered, which bounds the recursion by the dots in the known keys, however deep the
      // file nests.
      if (const auto below = keys_below(key, rules_); !below.empty()) {
        if (value.is_object()) {
          read_object(value, key);
        } else {
          problem(key, "a group of settings (" + listed(below) + "), expected an object, got " + shown(value));
        }
        continue;
      }
      problem(key, unknown(key, rules_));
    }
  }

  // The keys the file gave, with a good value or not.
  const std::set<std::string>& given() const { return given_; }

private:
  // {"ads": {"fill": {"banner": …}}} for "ads.fill.banner".
  static std::string nested_example(const std::string& key) {
    std::string open;
    std::string close;
    // For "ads.fill" the first turn takes "ads" up to the dot at 3, the second takes "fill" from 4
    // to the end at 8; then start is 9 and the loop ends. Empty parts add no level.
    for (std::size_t start = 0; start <= key.size();) {
      const std::size_t dot = std::min(key.find('.', start), key.size());
      if (dot > start) {
        open += "{\"" + key.substr(start, dot - start) + "\": ";
        close += "}";
      }
      start = dot + 1;
    }
    return open + "…" + close;
  }

  std::string source_;
  const Rules& rules_;
  Values& values_;
  std::vector<std::string>& problems_;
  std::set<std::string> given_;
};

enum class Presence { Missing, Unreachable, Here };

// Whether `file` is there: missing (or a folder on its way is a file), out of reach (a folder on
// its way may not be entered), or there to be read.
Presence presence(const fs::path& file) {
  // Only the error code is used, not the file type, so a folder or FIFO at this path counts as
  // Here and is left for read_file to turn away.
  std::error_code ec;
  (void)fs::status(file, ec);
  if (!ec) return Presence::Here;
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return Presence::Missing;
  return Presence::Unreachable;
}

// The file's JSON object, or none with the problem noted.
std::optional<json> read_file(const fs::path& file, std::vector<std::string>& problems) {
  const std::string name = file.string();
  // Only a plain file (or a link to one) is read: a FIFO would hold the start up for good, a
  // device would never end.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    problems.push_back(name + ": not a file");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.push_back(name + ": cannot be read (" + std::strerror(errno) + ")");
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    // Syntax errors and numbers too large for any type alike; the library's message carries the
    // line and column of the fault.
    problems.push_back(name + ": not valid JSON (" + e.what() + ")");
    return std::nullopt;
  }
  if (!root.is_object()) {
    problems.push_back(name + ": expected a JSON object of settings, got " + shown(root));
    return std::nullopt;
  }
  return root;
}

// Empty text fails, which is what lets parse_setting_text call text.front() after this test.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An unset variable gives none, while one that is set but empty gives an empty string.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Unset, empty and relative values all count as not given, so the settings path does not depend on
// the working directory.
bool absolute_folder(const std::optional<std::string>& folder) {
  return folder && !folder->empty() && fs::path(*folder).is_absolute();
}

// "KEY=VALUE" of a --set, applied to `values` with problems named after the flag.
void apply_override(const std::string& text, const Rules& rules, Values& values, std::vector<std::string>& problems) {
  const std::string flag = "--set " + text;
  // The first equals sign splits the text, so the value may hold more of them: a=b=c gives the key
  // a and the value b=c. An empty value is left for the rule to judge.
  const auto equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    problems.push_back(flag + ": expected KEY=VALUE, got \"" + text + "\"");
    return;
  }
  const std::string key = text.substr(0, equals);
  const std::string value = text.substr(equals + 1);
  const auto rule = rules.find(key);
  if (rule == rules.end()) {
    const auto below = keys_below(key, rules);
    problems.push_back(flag + ": " +
                       (below.empty() ? unknown(key, rules) : key + " is a group of settings; set one of its keys (" + listed(below) + ")"));
    return;
  }
  SettingValue parsed;
  if (std::string wrong = parse_setting_text(*rule->second, value, parsed); !wrong.empty()) {
    problems.push_back(flag + ": " + wrong);
    return;
  }
  values[key] = Setting{*rule->second, std::move(parsed), "--set"};
}

}  // namespace

std::string parse_setting_text(const SettingRule& rule, const std::string& text, SettingValue& out) {
  const std::string as_shown = "\"" + text + "\"";
  const std::string wrong = expected(rule) + ", got " + as_shown;
  switch (rule.kind) {
    case SettingKind::Text: return checked_text(rule, text, as_shown, out);
    case SettingKind::Number: {
      double value = 0;
      // std::from_chars ignores the locale, so the decimal sign is a dot everywhere. It stops at
      // the first character that does not fit: for "0.5x" `end` falls short of the text's end, and
      // the next test refuses it.
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (text.empty() || error != std::errc() || end != text.data() + text.size() || !in_range(rule, value)) return wrong;
      out = value;
      return {};
    }
    case SettingKind::WholeNumber: {
      std::string_view digits = text;
      // std::from_chars takes a minus but no plus, so the sign is cut off and only a minus is put
      // back: "+20" is parsed as "20". One sign at most is removed, so "+-5" leaves "-5" and fails
      // the digit test.
      if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
      if (!all_digits(digits)) return wrong;
      const std::string signed_digits = (text.front() == '-' ? "-" : "") + std::string(digits);
      long long value = 0;
      const auto [end, error] = std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
      if (error != std::errc() || end != signed_digits.data() + signed_digits.size() || !in_range(rule, static_cast<double>(value))) {
        return wrong;
      }
      out = value;
      return {};
    }
    case SettingKind::Flag:
      if (text != "true" && text != "false") return wrong;
      out = text == "true";
      return {};
  }
  return wrong;
}

SettingsLoad load_settings(const SettingsSources& sources, const std::vector<SettingRule>& rule_list) {
  SettingsLoad load;
  Rules rules;
  for (const SettingRule& rule : rule_list) rules[rule.key] = &rule;
  Values values;
  std::vector<std::string> file_problems;

  const std::string defaults_name = sources.defaults.string();
  // A missing defaults file is a problem, but the load goes on, so faults in the player's file and
  // the flags are listed in the same run.
  if (presence(sources.defaults) == Presence::Missing) {
    file_problems.push_back(defaults_name + ": no such file (the game's data folder is incomplete)");
  } else if (auto root = read_file(sources.defaults, file_problems)) {
    Layer defaults(defaults_name, rules, values, file_problems);
    defaults.read_object(*root, "");
    for (const SettingRule& rule : rule_list) {
      if (!defaults.given().contains(rule.key)) defaults.problem(rule.key, "missing; every setting has its default here");
    }
  }

  if (sources.user) {
    switch (presence(*sources.user)) {
      case Presence::Missing: break;
      case Presence::Unreachable:
        // A folder on its way may not be entered (another user's home): not a file this player
        // wrote, so the run goes on without it.
        log::warning("settings: cannot look for " + sources.user->string() + "; going on without a player's settings file");
        break;
      case Presence::Here:
        if (auto root = read_file(*sources.user, file_problems)) {
          Layer(sources.user->string(), rules, values, file_problems).read_object(*root, "");
        }
        break;
    }
  }

  // Kept apart from the file problems until only_flags is worked out, which has to happen before
  // file_problems is moved from.
  std::vector<std::string> flag_problems;
  for (const std::string& text : sources.overrides) apply_override(text, rules, values, flag_problems);

  load.only_flags = file_problems.empty() && !flag_problems.empty();
  load.problems = std::move(file_problems);
  load.problems.insert(load.problems.end(), flag_problems.begin(), flag_problems.end());
  // With any problem the map stays empty, so the caller gets a fully checked table or none.
  if (load.problems.empty()) load.values = std::move(values);
  return load;
}

std::optional<fs::path> user_settings_path_for(const std::optional<std::string>& xdg_config_home,
                                               const std::optional<std::string>& home) {
  // A relative or empty XDG_CONFIG_HOME falls through to the home folder. Only the path is built
  // here; whether the file exists is for load_settings to find out.
  if (absolute_folder(xdg_config_home)) return fs::path(*xdg_config_home) / kFolder / kFile;
  if (absolute_folder(home)) return fs::path(*home) / ".config" / kFolder / kFile;
  return std::nullopt;
}

std::optional<fs::path> default_user_settings_path() {
  return user_settings_path_for(environment("XDG_CONFIG_HOME"), user_home());
}

const Setting& Settings::at(std::string_view key, SettingKind kind) const {
  const auto found = values_.find(key);
  if (found == values_.end()) throw std::logic_error("setting \"" + std::string(key) + "\" is not known");
  if (found->second.rule.kind != kind) {
    throw std::logic_error("setting \"" + std::string(key) + "\" is read as another kind than its rule's");
  }
  return found->second;
}

// The reference points into the settings map and lasts only until use or set replaces that map, so
// copy the text to keep it longer.
const std::string& Settings::text(std::string_view key) const {
  return std::get<std::string>(at(key, SettingKind::Text).value);
}
double Settings::number(std::string_view key) const { return std::get<double>(at(key, SettingKind::Number).value); }
long long Settings::whole_number(std::string_view key) const {
  return std::get<long long>(at(key, SettingKind::WholeNumber).value);
}
bool Settings::flag(std::string_view key) const { return std::get<bool>(at(key, SettingKind::Flag).value); }

std::string Settings::set(std::string_view key_equals_value) {
  Rules rules;
  // Only keys already loaded get a rule here. The pointers lead into values_, so it must not be
  // replaced until apply_override is done.
  for (const auto& [key, setting] : values_) rules[key] = &setting.rule;
  std::vector<std::string> problems;
  // The change is made on a copy, so a refused one leaves the settings as they were.
  Values changed = values_;
  apply_override(std::string(key_equals_value), rules, changed, problems);
  if (!problems.empty()) return problems.front();
  values_ = std::move(changed);
  return {};
}

Settings& settings(World& world) {
  Settings& s = world.system<Settings>();
  // An empty map counts as not loaded. A failed load throws before anything is stored, so the next
  // call tries again.
  if (!s.loaded()) {
    SettingsLoad load = load_settings({.defaults = data_dir() / kFile, .user = std::nullopt, .overrides = {}}, game_setting_rules());
    if (!load) {
      std::string message = "the game's settings cannot be read:";
      for (const std::string& p : load.problems) message += "\n  " + p;
      throw std::runtime_error(message);
    }
    s.use(std::move(load.values));
  }
  return s;
}

}  // namespace hm
