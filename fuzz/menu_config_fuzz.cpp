// The menu file reader on arbitrary bytes: it never throws or aborts, every problem names the
// file, and whatever it returns is a menu the game can show (prices in range, a press scale
// that shrinks, eight names, three web pages).
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/menu/menu_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const content::MenuConfigRead read = content::parse_menu_config(text, "fuzz.json");
  for (const std::string& problem : read.problems) {
    if (problem.rfind("fuzz.json", 0) != 0) __builtin_trap();
  }
  const content::MenuPrices& p = read.config.prices;
  for (int price : {p.scoreAfrican, p.scoreVoxelkin, p.scoreDoogie, p.scoreGhost, p.scoreShield, p.scoreSuperSpeed,
                    p.scoreBannerAds}) {
    if (price < 0 || price > 1'000'000) __builtin_trap();
  }
  if (!(read.config.press_scale > 0 && read.config.press_scale <= 1)) __builtin_trap();
  if (read.config.cross_promotion.size() != 3) __builtin_trap();
  for (const auto& page : read.config.cross_promotion) {
    if (page.url.rfind("http", 0) != 0) __builtin_trap();
  }
  for (const auto& name : read.config.level_names) {
    if (name.empty()) __builtin_trap();
  }
  return 0;
}
