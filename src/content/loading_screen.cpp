#include "content/loading_screen.hpp"

#include <algorithm>
#include <cmath>

#include "content/ui_pieces.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace content {

std::string LoadingCard::title_of(int build_index) const {
  if (build_index == 0) return "Main menu";
  const std::string number = "Level " + std::to_string(build_index);
  if (build_index < 1 || build_index > static_cast<int>(names.size())) return number;
  const std::string& name = names[static_cast<std::size_t>(build_index - 1)];
  return name.empty() ? number : number + " \xC2\xB7 " + name;
}

void LoadingCard::on_frame() {
  const float progress = std::clamp(world().load_progress(), 0.0f, 1.0f);
  if (auto* fill = bar_fill.get()) fill->size.x = bar_width * progress;
  if (auto* p = percent.get()) p->text = std::to_string(static_cast<int>(std::lround(progress * 100))) + "%";
  // Between the request and the load (the short wait before it starts) there is nothing to name.
  if (const int index = world().loading_index(); index >= 0) {
    if (auto* name = level_name.get()) name->text = title_of(index);
  }
}

hm::Object& build_loading_screen(hm::World& world, const std::array<std::string, 8>& level_names) {
  constexpr float kBar = 600;
  hm::Object& screen = world.create("LoadingScreen");
  screen.add<hm::Canvas>().sort_order = 50;  // over every other interface of the scene
  hm::Object& card = filling(world, screen, "LoadingCard");
  card.add<hm::Image>().color = {0.07f, 0.09f, 0.17f, 1};  // a plain rectangle: no rounded corners at the edge
  // Sized for the narrowest canvas (720 reference pixels wide).
  label(world, card, "LoadingTitle", {{0.5f, 0.5f}, {0, 120}, {680, 80}}, 64, "<COLOR=YELLOW>HEDRA MAZE</COLOR>");
  hm::Text& name = label(world, card, "LoadingLevelName", {{0.5f, 0.5f}, {0, 40}, {680, 56}}, 38, "Loading\xE2\x80\xA6");
  hm::Object& back = widget(world, card, "LoadingBarBack", {{0.5f, 0.5f}, {0, -40}, {kBar + 12, 40}});
  plate(back, {1, 1, 1, 0.18f}, 20);
  hm::Object& fill = widget(world, card, "LoadingBarFill", {{0.5f, 0.5f}, {-kBar / 2, -40}, {0, 28}});
  auto* layout = fill.get<hm::RectLayout>();
  layout->pivot = {0, 0.5f};  // grows to the right from the bar's left end
  plate(fill, {1.0f, 0.8f, 0.2f, 1}, 14);
  auto& bar = screen.add<LoadingCard>();
  bar.bar_fill = layout;
  bar.bar_width = kBar;
  bar.level_name = &name;
  bar.percent = &label(world, card, "LoadingPercent", {{0.5f, 0.5f}, {0, -96}, {200, 40}}, 28, "0%");
  bar.names = level_names;
  screen.set_active(false);
  return screen;
}

}  // namespace content
