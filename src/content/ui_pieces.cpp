#include "content/ui_pieces.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/procedural/assets.hpp"
#include "platform/core/world.hpp"

namespace content {

hm::Object& widget(hm::World& world, hm::Object& parent, const char* name, const Place& place) {
  hm::Object& o = world.create(name, &parent);
  auto& layout = o.add<hm::RectLayout>();
  layout.anchor_min = layout.anchor_max = layout.pivot = place.anchor;
  layout.offset = place.offset;
  layout.size = place.size;
  return o;
}

hm::Text& label(hm::World& world, hm::Object& parent, const char* name, const Place& place, float font_size,
                const char* text) {
  auto& t = widget(world, parent, name, place).add<hm::Text>();
  t.text = text;
  t.font_size = font_size;
  t.bold = true;
  return t;
}

hm::Object& filling(hm::World& world, hm::Object& parent, const char* name) {
  hm::Object& o = world.create(name, &parent);
  auto& layout = o.add<hm::RectLayout>();
  layout.anchor_min = {0, 0};
  layout.anchor_max = {1, 1};
  layout.size = {0, 0};
  return o;
}

hm::Button& text_button(hm::World& world, hm::Object& parent, const char* name, const Place& place,
                        const char* caption, std::string operation, std::function<void()> action,
                        const ButtonLook& look) {
  hm::Object& o = widget(world, parent, name, place);
  auto& image = o.add<hm::Image>();
  image.sprite = look.sprite ? look.sprite : asset::kUiPanel;
  image.color = look.color;
  auto& button = o.add<hm::Button>();
  button.operation = std::move(operation);
  button.on_click = std::move(action);
  label(world, o, "Caption", {{0.5f, 0.5f}, {0, 0}, place.size}, look.font_size, caption);
  return button;
}

void LoadingProgressBar::on_frame() {
  const float progress = std::clamp(world().load_progress(), 0.0f, 1.0f);
  if (hm::RectLayout* bar = fill.get()) bar->size.x = full_width * progress;
  if (hm::Text* p = percent.get()) p->text = std::to_string(static_cast<int>(std::lround(progress * 100))) + "%";
}

hm::Object& build_loading_screen(hm::World& world) {
  constexpr float kBar = 600;
  hm::Object& screen = world.create("LoadingScreen");
  screen.add<hm::Canvas>().sort_order = 50;  // over every other interface of the scene
  hm::Object& card = filling(world, screen, "LoadingCard");
  card.add<hm::Image>().color = {0.07f, 0.09f, 0.17f, 1};  // a plain rectangle: no rounded corners at the edge
  label(world, card, "LoadingTitle", {{0.5f, 0.5f}, {0, 120}, {800, 80}}, 64, "<COLOR=YELLOW>HEDRA MAZE</COLOR>");
  label(world, card, "LoadingText", {{0.5f, 0.5f}, {0, 40}, {800, 56}}, 38, "Loading\xE2\x80\xA6");
  hm::Object& back = widget(world, card, "LoadingBarBack", {{0.5f, 0.5f}, {0, -40}, {kBar + 12, 40}});
  auto& groove = back.add<hm::Image>();
  groove.sprite = asset::kUiPanel;
  groove.color = {1, 1, 1, 0.18f};
  hm::Object& fill = widget(world, card, "LoadingBarFill", {{0.5f, 0.5f}, {-kBar / 2, -40}, {0, 28}});
  auto* layout = fill.get<hm::RectLayout>();
  layout->pivot = {0, 0.5f};  // grows to the right from the bar's left end
  fill.add<hm::Image>().color = {1.0f, 0.8f, 0.2f, 1};
  auto& progress = screen.add<LoadingProgressBar>();
  progress.fill = layout;
  progress.full_width = kBar;
  progress.percent = &label(world, card, "LoadingPercent", {{0.5f, 0.5f}, {0, -96}, {200, 40}}, 28, "0%");
  screen.set_active(false);
  return screen;
}

}  // namespace content
