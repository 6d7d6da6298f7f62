#pragma once
// The menu's numbers, read from data/menu.json: the prices of the seven unlockable items, how
// far a pressed level object shrinks, the level names the chooser and the loading screen show,
// and the three cross-promotion objects with the pages they open.
//
// A bad file never stops the menu: every key that is missing or of the wrong type keeps its
// default below and is reported with the file and the key; a file that is not JSON at all
// keeps every default and is reported with the parser's position.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace content {

struct MenuPrices {
  int scoreAfrican = 250;
  int scoreShield = 500;
  int scoreVoxelkin = 750;
  int scoreSuperSpeed = 900;
  int scoreDoogie = 1100;
  int scoreBannerAds = 1200;
  int scoreGhost = 1900;
};

struct CrossPromotion {
  std::string object;  // "L9", "L10", "L11"
  std::string title;
  std::string url;
};

struct MenuConfig {
  MenuPrices prices;
  float press_scale = 0.92f;  // local scale of a pressed level object, each axis
  std::array<std::string, 8> level_names{"Hedge Garden", "Desert Run", "Rainy Ruins", "Stone Circle",
                                         "Ember Path",   "Frost Hollow", "Lantern Night", "Crystal Heart"};
  std::vector<CrossPromotion> cross_promotion{
      {"L9", "Hedra Kart", "https://games.hedramaze.example/hedra-kart"},
      {"L10", "Gem Tower", "https://games.hedramaze.example/gem-tower"},
      {"L11", "Ghost Chase", "https://games.hedramaze.example/ghost-chase"},
  };
};

struct MenuConfigRead {
  MenuConfig config;
  // One line per fault, each naming the file and the key ("menu.json: prices.scoreDoogie: …").
  std::vector<std::string> problems;
};

// `file_name` is only used in the messages.
MenuConfigRead parse_menu_config(std::string_view text, const std::string& file_name);
// Reads the file; a missing or unreadable file is a problem too, with every default kept.
MenuConfigRead read_menu_config(const std::filesystem::path& file);
// data/menu.json of the game's data folder, with each problem written to the log as an error
// and a line saying the menu goes on with the defaults.
MenuConfig load_menu_config();

}  // namespace content
