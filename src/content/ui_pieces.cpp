#include "content/ui_pieces.hpp"

#include <algorithm>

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
  hm::RectLayout* bar = fill.get();
  if (!bar) return;
  bar->size.x = full_width * std::clamp(world().load_progress(), 0.0f, 1.0f);
}

hm::Object& build_loading_screen(hm::World& world, hm::Object& canvas) {
  constexpr float kBarWidth = 720, kBarHeight = 36;
  hm::Object& screen = filling(world, canvas, "LoadingScreen");
  auto& card = screen.add<hm::Image>();  // a plain rectangle: no rounded corners at the screen's edge
  card.color = {0.07f, 0.09f, 0.16f, 1};
  label(world, screen, "LoadingTitle", {{0.5f, 0.5f}, {0, 120}, {900, 110}}, 84, "<COLOR=YELLOW>Hedra Maze</COLOR>");
  label(world, screen, "LoadingText", {{0.5f, 0.5f}, {0, 10}, {600, 60}}, 40, "Loading...");

  hm::Object& track = widget(world, screen, "LoadingBar", {{0.5f, 0.5f}, {0, -80}, {kBarWidth + 12, kBarHeight + 12}});
  auto& groove = track.add<hm::Image>();
  groove.sprite = asset::kUiPanel;
  groove.color = {1, 1, 1, 0.18f};
  hm::Object& fill = widget(world, track, "LoadingBarFill", {{0, 0.5f}, {6, 0}, {0, kBarHeight}});
  auto& colour = fill.add<hm::Image>();
  colour.color = {0.25f, 0.85f, 0.45f, 1};
  auto& progress = screen.add<LoadingProgressBar>();
  progress.fill = hm::Ref<hm::RectLayout>(fill.get<hm::RectLayout>());
  progress.full_width = kBarWidth;
  screen.set_active(false);
  return screen;
}

}  // namespace content
