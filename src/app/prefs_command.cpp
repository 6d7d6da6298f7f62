/*
 * Turns a list of words into a checked Command and runs it against Preferences. All argument
 * checks finish in parse() before anything is changed, so a bad word leaves the preferences as
 * they were. Both entry points share parse_or_report() and execute(); run_prefs_tool() opens a
 * store between the two, in a mode chosen from the parsed command. Values travel as a PrefValue,
 * and the alternative it holds decides how they are printed and which setter stores them.
 */
#include "app/prefs_command.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/prefs/sqlite_store.hpp"

namespace hm {
namespace {

constexpr int kOk = 0;
constexpr int kMissing = 1;
constexpr int kBadArguments = 2;
constexpr int kStoreUnusable = 3;
constexpr int kNotSaved = 4;

constexpr const char* kUsage =
    "usage: prefs list | get KEY | set KEY int|float|string VALUE | delete KEY | reset";

// Thrown for arguments that do not make a command; caught once in run_prefs_command.
struct BadArguments : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `count` includes the command's own name, so `get KEY` has 2. With `get a b` the first surplus
// word is args[2], and the message names 'b'. args must not be empty, since args[0] is read for
// both messages.
void expect_words(const std::vector<std::string>& args, std::size_t count, std::string_view form) {
  if (args.size() > count) {
    throw BadArguments("prefs " + args[0] + ": unexpected argument '" + args[count] + "'");
  }
  if (args.size() < count) {
    throw BadArguments("prefs " + args[0] + " is missing an argument (prefs " +
                       std::string(form) + ")");
  }
}

std::string format_float(float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Tries int and float, then takes the value to be a string; std::get would throw for a further
// alternative, so a new type in PrefValue needs its own line here and in set().
std::string format_value(const PrefValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
  if (const auto* real = std::get_if<float>(&value)) return format_float(*real);
  return std::get<std::string>(value);
}

// Parses the whole of `word` as a T; anything left over, or a value T cannot hold, is an error.
template <typename T>
T parse_number(const std::string& word, std::string_view type) {
  T value{};
  const char* end = word.data() + word.size();
  // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" are refused. For "1.5" as
  // an int it reads 1 and stops at the dot, which the ptr != end test below turns into an error.
  const auto [ptr, error] = std::from_chars(word.data(), end, value);
  // Tested before the general failure, which would also match, so that 3000000000 as an int is
  // called out of range and not malformed.
  if (error == std::errc::result_out_of_range) {
    throw BadArguments("prefs set: '" + word + "' is out of range for " + std::string(type));
  }
  if (error != std::errc() || ptr != end || word.empty()) {
    throw BadArguments("prefs set: '" + word + "' is not a valid " + std::string(type));
  }
  return value;
}

// A string is taken as typed, even when empty or made of digits: the type word alone decides what
// is stored.
PrefValue parse_value(const std::string& type, const std::string& word) {
  if (type == "int") return parse_number<std::int32_t>(word, "int (32-bit)");
  if (type == "string") return word;
  if (type != "float") {
    throw BadArguments("prefs set: unknown type '" + type + "' (expected int, float or string)");
  }
  const float value = parse_number<float>(word, "float");
  // from_chars reads "inf" and "nan" as valid floats, so they get past parse_number() and have to
  // be refused here.
  if (!std::isfinite(value)) {
    throw BadArguments("prefs set: '" + word + "' is not a finite float");
  }
  return value;
}

// A key as it can be shown on one line: tabs and line breaks written as escapes.
std::string shown_key(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// `list` prints one "key<TAB>type<TAB>value" line per key; an empty key, or one with a tab or
// line break in it, would make that listing ambiguous, so none is ever written from here.
void check_key(const std::string& key) {
  if (key.empty()) throw BadArguments("prefs set: the key is empty");
  if (key.find_first_of("\t\n\r") != std::string::npos) {
    throw BadArguments("prefs set: key '" + shown_key(key) +
                       "' contains a tab or line break, which keys may not");
  }
}

// A command checked as far as it can be without the store.
struct Command {
  std::string name;
  std::string key;
  PrefValue value;
};

// Each branch checks the word count before it reads args[1] or beyond. Fields that a command has
// no use for stay at their defaults, and execute() does not read them.
Command parse(const std::vector<std::string>& args) {
  if (args.empty()) throw BadArguments("prefs needs a command");
  const std::string& name = args[0];
  if (name == "list" || name == "reset") {
    expect_words(args, 1, name);
    return {name, {}, {}};
  }
  if (name == "get" || name == "delete") {
    expect_words(args, 2, name + " KEY");
    return {name, args[1], {}};
  }
  if (name == "set") {
    expect_words(args, 4, "set KEY int|float|string VALUE");
    // Only `set` checks the key. `get` and `delete` take any key, so one with a tab that was
    // stored by other means can still be read or removed.
    check_key(args[1]);
    return {name, args[1], parse_value(args[2], args[3])};
  }
  throw BadArguments("prefs: unknown command '" + name + "'");
}

// Names the readers, not the writers: a command added later counts as changing the store, and
// opens it for writing, until it is listed here.
bool changes_store(const Command& command) { return command.name != "list" && command.name != "get"; }

int list(const Preferences& prefs, std::ostream& out) {
  for (const auto& entry : prefs.entries()) {
    out << entry.key << '\t' << type_name(type_of(entry.value)) << '\t'
        << format_value(entry.value) << '\n';
  }
  return kOk;
}

// An absent key shows in the exit code alone; a stored empty string prints an empty line and
// returns kOk.
int get(const Preferences& prefs, const std::string& key, std::ostream& out) {
  const auto value = prefs.value(key);
  if (!value) return kMissing;
  out << format_value(*value) << '\n';
  return kOk;
}

void set(Preferences& prefs, const std::string& key, const PrefValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    prefs.set_int(key, *number);
  } else if (const auto* real = std::get_if<float>(&value)) {
    prefs.set_float(key, *real);
  } else {
    prefs.set_string(key, std::get<std::string>(value));
  }
}

int execute(const Command& command, Preferences& prefs, std::ostream& out, std::ostream& err) {
  if (command.name == "list") return list(prefs, out);
  if (command.name == "get") return get(prefs, command.key, out);
  // At most one of these three lines applies, since the names differ; all three then fall through
  // to the shared save check.
  if (command.name == "set") set(prefs, command.key, command.value);
  if (command.name == "delete") prefs.delete_key(command.key);
  if (command.name == "reset") prefs.delete_all();
  // Has to come after the change: the calls above report nothing here, so this is where a failed
  // write becomes kNotSaved.
  if (auto problem = prefs.save_problem()) {
    err << "prefs " << command.name << ": not saved: " << *problem << '\n';
    return kNotSaved;
  }
  return kOk;
}

// Catches BadArguments alone; any other exception goes on to the caller. An empty result means the
// error and the usage line are already written, so callers just return kBadArguments.
std::optional<Command> parse_or_report(const std::vector<std::string>& args, std::ostream& err) {
  try {
    return parse(args);
  } catch (const BadArguments& bad) {
    err << bad.what() << '\n' << kUsage << '\n';
    return std::nullopt;
  }
}

}  // namespace

int run_prefs_command(const std::vector<std::string>& args, Preferences& prefs, std::ostream& out,
                      std::ostream& err) {
  const auto command = parse_or_report(args, err);
  if (!command) return kBadArguments;
  return execute(*command, prefs, out, err);
}

int run_prefs_tool(const std::vector<std::string>& args, const std::filesystem::path& store,
                   std::ostream& out, std::ostream& err) {
  const auto command = parse_or_report(args, err);
  if (!command) return kBadArguments;
  OpenedStore opened = open_store(store, changes_store(*command) ? OpenFor::Writing : OpenFor::Reading);
  if (!opened.backend) {
    err << "prefs " << command->name << ": " << opened.error << '\n';
    return kStoreUnusable;
  }
  // Preferences takes over the backend and lives until this function returns, so the exit code is
  // settled while the store is still held.
  Preferences prefs(std::move(opened.backend));
  return execute(*command, prefs, out, err);
}

}  // namespace hm
