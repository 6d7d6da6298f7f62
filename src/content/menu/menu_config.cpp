/*
 * Builds a MenuConfig that starts with its defaults and is overwritten value by value where the
 * JSON text gives an acceptable one. load_menu_config finds the file, read_menu_config takes its
 * bytes, and parse_menu_config passes the parsed root through one Reader, section by section.
 * Whatever is turned down adds a line to the problems returned beside the config. Only
 * load_menu_config writes those lines to the log, so the other two leave reporting to their
 * caller.
 */
#include "content/menu/menu_config.hpp"

#include <algorithm>
#include <fstream>
#include <optional>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/data_dir.hpp"
#include "platform/core/log.hpp"

namespace content {
namespace {

using nlohmann::json;

// A price above this is surely a typo: the whole game holds 2200 points a play.
constexpr int kMaxPrice = 1'000'000;

// Keeps a reference to the caller's problem list, which must outlive it. The reading methods take
// an output that already holds its default and leave it alone on a refusal, so their messages can
// still quote the value in use.
class Reader {
public:
  Reader(std::string file, std::vector<std::string>& problems) : file_(std::move(file)), problems_(problems) {}

  void problem(const std::string& key, const std::string& what) { problems_.push_back(file_ + ": " + key + ": " + what); }

  // Keys this file may hold; any other is reported, so a misspelt key does not pass unnoticed.
  void only_known(const json& object, const std::string& where, std::initializer_list<const char*> known) {
    // The names become std::string so that the lookup compares text and not pointers.
    const std::set<std::string> allowed(known.begin(), known.end());
    // Callers check for an object first: the items of an array would come with their indices as
    // keys, each reported as unknown.
    for (const auto& [key, value] : object.items()) {
      if (!allowed.contains(key)) problem(where.empty() ? key : where + "." + key, "unknown key, ignored");
    }
  }

  void price(const json& prices, const char* key, int& out) {
    const std::string name = std::string("prices.") + key;
    if (!prices.contains(key)) {
      problem(name, "missing; using " + std::to_string(out));
      return;
    }
    // operator[] on a const json needs the key to exist, so the contains test above has to come
    // first.
    const json& v = prices[key];
    // A float is refused even when it is whole: 250 passes, 250.0 and "250" do not.
    if (!v.is_number_integer()) {
      problem(name, "must be a whole number of points, not " + shown(v) + "; using " + std::to_string(out));
      return;
    }
    // Read wider than int, so that 3000000000 meets the range check as itself before the cast
    // below narrows it.
    const auto value = v.get<long long>();
    if (value < 0 || value > kMaxPrice) {
      problem(name, std::to_string(value) + " is outside 0 … " + std::to_string(kMaxPrice) + "; using " +
                        std::to_string(out));
      return;
    }
    out = static_cast<int>(value);
  }

  void press_scale(const json& root, float& out) {
    if (!root.contains("press_scale")) {
      problem("press_scale", "missing; using " + shown(json(out)));
      return;
    }
    const json& v = root["press_scale"];
    // is_number has to be tested first: get<double> throws on a text, and the try block in
    // parse_menu_config covers the parsing alone. The bounds let 1 through and refuse 0.
    if (!v.is_number() || v.get<double>() <= 0.0 || v.get<double>() > 1.0) {
      problem("press_scale", "must be a number above 0 and at most 1, not " + shown(v) + "; using " + shown(json(out)));
      return;
    }
    out = v.get<float>();
  }

  void level_names(const json& root, std::array<std::string, 8>& out) {
    if (!root.contains("level_names")) {
      problem("level_names", "missing; using the built-in names");
      return;
    }
    const json& v = root["level_names"];
    // A list of another length is refused whole. In a list of 8 a bad entry costs only itself: a
    // number at index 2 leaves "Rainy Ruins" there and the other seven are still taken.
    if (!v.is_array() || v.size() != out.size()) {
      problem("level_names", "must be a list of 8 names, not " + shown(v) + "; using the built-in names");
      return;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (v[i].is_string() && !v[i].get<std::string>().empty()) {
        out[i] = v[i].get<std::string>();
      } else {
        problem("level_names[" + std::to_string(i) + "]", "must be a text, not " + shown(v[i]) + "; using \"" + out[i] + "\"");
      }
    }
  }

  // Entries replace the built-in pages by their object name, so the order in the file does not
  // matter and the number of pages stays the same. An object left out keeps its built-in page, an
  // empty list changes nothing, and of two entries for one object the later wins.
  void cross_promotion(const json& root, std::vector<CrossPromotion>& out) {
    if (!root.contains("cross_promotion")) {
      problem("cross_promotion", "missing; using the built-in pages");
      return;
    }
    const json& v = root["cross_promotion"];
    if (!v.is_array()) {
      problem("cross_promotion", "must be a list, not " + shown(v) + "; using the built-in pages");
      return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string where = "cross_promotion[" + std::to_string(i) + "]";
      const json& entry = v[i];
      if (!entry.is_object()) {
        problem(where, "must be an object with \"object\", \"title\" and \"url\", not " + shown(entry) + "; ignored");
        continue;
      }
      only_known(entry, where, {"object", "title", "url"});
      const auto text = [&](const char* key) -> std::optional<std::string> {
        if (entry.contains(key) && entry[key].is_string()) return entry[key].get<std::string>();
        problem(where + "." + key, entry.contains(key) ? "must be a text, not " + shown(entry[key]) + "; entry ignored"
                                                       : "missing; entry ignored");
        return std::nullopt;
      };
      // All three are fetched before the test, so an entry that lacks both title and url gets a
      // line for each.
      auto object = text("object");
      auto title = text("title");
      auto url = text("url");
      if (!object || !title || !url) continue;
      auto slot = std::find_if(out.begin(), out.end(), [&](const CrossPromotion& c) { return c.object == *object; });
      if (slot == out.end()) {
        problem(where + ".object", "\"" + *object + "\" is not one of \"L9\", \"L10\", \"L11\"; entry ignored");
        continue;
      }
      // The prefix test is case-sensitive, so a scheme in capitals is refused as well.
      if (!url->starts_with("https://") && !url->starts_with("http://")) {
        problem(where + ".url", "\"" + *url + "\" is not a web address (http:// or https://); entry ignored");
        continue;
      }
      *slot = {*object, *title, *url};
    }
  }

private:
  static std::string shown(const json& v) {
    // The replace handler keeps dump from throwing on invalid UTF-8 while a message is being put
    // together.
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    // 41 bytes or more are cut to 37 plus three dots, which makes 40.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
  }

  std::string file_;
  std::vector<std::string>& problems_;
};

}  // namespace

MenuConfigRead parse_menu_config(std::string_view text, const std::string& file_name) {
  MenuConfigRead read;
  Reader reader(file_name, read.problems);
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    // Syntax errors and numbers too large for any type alike; the library's message carries
    // the byte position of the fault.
    read.problems.push_back(file_name + ": cannot be read as JSON (" + e.what() + "); using every default");
    return read;
  }
  // Text such as [] or 5 is valid JSON and gets past the parser, but has no keys to look up.
  if (!root.is_object()) {
    reader.problem("(top level)", "must be an object of keys; using every default");
    return read;
  }
  reader.only_known(root, "", {"prices", "press_scale", "level_names", "cross_promotion"});
  if (!root.contains("prices") || !root["prices"].is_object()) {
    reader.problem("prices", root.contains("prices") ? "must be an object of prices; using the built-in prices"
                                                     : "missing; using the built-in prices");
  } else {
    const json& prices = root["prices"];
    // A new price needs its name here as well as a price call below; without it the value would be
    // read and still reported as unknown.
    reader.only_known(prices, "prices",
                      {"scoreAfrican", "scoreVoxelkin", "scoreDoogie", "scoreGhost", "scoreShield", "scoreSuperSpeed",
                       "scoreBannerAds"});
    MenuPrices& p = read.config.prices;
    reader.price(prices, "scoreAfrican", p.scoreAfrican);
    reader.price(prices, "scoreVoxelkin", p.scoreVoxelkin);
    reader.price(prices, "scoreDoogie", p.scoreDoogie);
    reader.price(prices, "scoreGhost", p.scoreGhost);
    reader.price(prices, "scoreShield", p.scoreShield);
    reader.price(prices, "scoreSuperSpeed", p.scoreSuperSpeed);
    reader.price(prices, "scoreBannerAds", p.scoreBannerAds);
  }
  reader.press_scale(root, read.config.press_scale);
  reader.level_names(root, read.config.level_names);
  reader.cross_promotion(root, read.config.cross_promotion);
  return read;
}

MenuConfigRead read_menu_config(const std::filesystem::path& file) {
  // Binary mode hands the bytes over unchanged, so the parser's byte position matches the file on
  // platforms that translate line ends.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    MenuConfigRead read;
    read.problems.push_back(file.string() + ": cannot be read; using every default");
    return read;
  }
  std::ostringstream text;
  // An empty file inserts nothing and sets the failbit of text; str() is then empty, and the
  // parser reports it.
  text << in.rdbuf();
  return parse_menu_config(text.str(), file.string());
}

MenuConfig load_menu_config() {
  MenuConfigRead read = read_menu_config(hm::data_dir() / "menu.json");
  for (const std::string& p : read.problems) hm::log::error(p);
  if (!read.problems.empty()) hm::log::warning("the menu goes on with the defaults for what menu.json could not give");
  // A member of a local is not moved by a plain return, so without std::move the names and pages
  // would be copied.
  return std::move(read.config);
}

}  // namespace content
