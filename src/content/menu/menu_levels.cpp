#include <functional>
#include <string>
#include <utility>

#include "content/level/level_theme.hpp"
#include "content/maze/level_targets.hpp"
#include "content/menu/menu_build.hpp"
#include "content/menu/menu_parts.hpp"
#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "flow/best_run_bar.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/keyboard_target.hpp"
#include "progress/best_time_keys.hpp"
#include "progress/set_star_level.hpp"

namespace content::menu {
namespace {

constexpr float kColumns[4] = {-5.1f, -1.7f, 1.7f, 5.1f};
constexpr float kRowFar = 4.1f, kRowNear = -0.7f;

// The best time under a level's name, in the stars' gold when there is one.
std::string best_time_caption(const hm::Preferences& store, int level) {
  const std::string line = game::best_time_line(store, level);
  if (!store.has_key(game::best_time_key(0, level - 1))) return line;
  return "<COLOR=YELLOW>" + line + "</COLOR>";
}

// The rim and the gem of a podium in its level's theme colour.
hm::Color accent(maze::Theme theme) {
  switch (theme) {
    case maze::Theme::Hedge: return {0.35f, 0.8f, 0.35f, 1};
    case maze::Theme::Desert: return {0.95f, 0.75f, 0.35f, 1};
    case maze::Theme::Rainy: return {0.45f, 0.6f, 0.85f, 1};
    case maze::Theme::Circle: return {0.7f, 0.55f, 0.95f, 1};
    case maze::Theme::Volcano: return {1.0f, 0.45f, 0.12f, 1};
    case maze::Theme::Ice: return {0.7f, 0.92f, 1.0f, 1};
    case maze::Theme::Night: return {1.0f, 0.85f, 0.45f, 1};
    case maze::Theme::Crystal: return {0.4f, 0.95f, 0.88f, 1};
  }
  return {1, 1, 1, 1};
}

// A little piece of the level's maze on top of its podium, in the level's own walls.
void mini_maze(hm::World& world, hm::Object& parent, const LevelTheme& theme, maze::Theme theme_kind, int level) {
  hm::Material wall = theme.wall;
  wall.texture_scale = {2, 2};
  const float h = 0.45f, y = 0.68f + h / 2;
  const bool mirror = level % 2 == 0;
  const float s = mirror ? -1.0f : 1.0f;
  mesh_object(world, &parent, "MiniWall", asset::kBox, wall, {0, y, 0.75f}, {2.0f, h, 0.22f});
  mesh_object(world, &parent, "MiniWall", asset::kBox, wall, {s * -0.75f, y, 0.1f}, {0.22f, h, 1.1f});
  mesh_object(world, &parent, "MiniWall", asset::kBox, wall, {s * 0.45f, y, -0.2f}, {0.9f, h, 0.22f});
  auto& gem = mesh_object(world, &parent, "MiniGem", asset::kGem, paint(accent(theme_kind), 0.9f, 0.35f),
                          {s * 0.35f, 1.05f, 0.3f}, {0.55f, 0.55f, 0.55f});
  gem.add<menuSpin>().bob = 0.06f;
}

void level_object(hm::World& world, MenuObjects& out, const MenuConfig& config, int level, hm::Vec3 at) {
  const auto& targets = maze::level_targets(level);
  const LevelTheme& theme = level_theme(targets.theme);
  const std::string name = "L" + std::to_string(level);
  hm::Object& o = tap_target(world, out.panel_choose_level, name.c_str(), at, {2.5f, 1.2f, 2.5f}, {0, 0.6f, 0});
  o.get<hm::KeyboardTarget>()->default_focus = level == 1;  // a keyboard player starts at level 1
  hm::Object& scale = world.create(name + "scale", &o);
  hm::Material side = theme.wall;
  side.world_uv = false;
  mesh_object(world, &scale, "Podium", asset::kBox, side, {0, 0.3f, 0}, {2.5f, 0.6f, 2.5f});
  mesh_object(world, &scale, "PodiumRim", asset::kBox, paint(accent(targets.theme), 0.3f, 0.1f), {0, 0.62f, 0},
              {2.56f, 0.06f, 2.56f});
  // The lava level shows its lava, the others their grass, sand or snow.
  hm::Material top = targets.theme == maze::Theme::Volcano ? theme.ground : theme.grass;
  top.world_uv = false;
  top.texture_scale = {1.5f, 1.5f};
  mesh_object(world, &scale, "PodiumTop", asset::kBox, top, {0, 0.66f, 0}, {2.3f, 0.06f, 2.3f});
  mini_maze(world, scale, theme, targets.theme, level);

  hm::Material star_look = textured(asset::kStars[0]);
  star_look.color.a = 0.99f;  // drawn blended, so the card's clear corners stay clear
  star_look.emission = 0.6f;
  // On the podium's front, under the level's number and name.
  mesh_object(world, &scale, "StarPlaque", asset::kBox, paint({0.97f, 0.94f, 0.85f, 1}, 0.1f, 0.3f), {0, 0.3f, -1.26f},
              {1.8f, 0.5f, 0.02f});
  mesh_object(world, &scale, "Star", card_mesh(world), star_look, {0, 0.3f, -1.28f}, {1.5f, 0.5f, 1});
  hm::Object& star = *scale.children().back();
  auto& stars = o.add<game::setStarLevel>();
  stars.Star = &star;
  stars.StarGold0 = asset::kStars[0];
  stars.StarGold1 = asset::kStars[1];
  stars.StarGold2 = asset::kStars[2];
  stars.StarGold3 = asset::kStars[3];

  // In front of the podium: the number, the name, the points the level holds and its best time
  // (best times change only in levels, so the menu's build reads them once).
  const std::string caption = "<COLOR=YELLOW>" + std::to_string(level) + "</COLOR>  " +
                              config.level_names[static_cast<std::size_t>(level - 1)] + "\n" +
                              std::to_string(targets.level_points) + " points\n" +
                              best_time_caption(world.prefs(), level);
  hm::Text& text = world_label(world, *out.choose_level_canvas, o, {0, -0.1f, -1.75f}, caption.c_str(), 16, {184, 66});
  // The best time's line grows the label downwards, so the star plaque above it stays in view.
  text.object().parent()->parent()->get<hm::RectLayout>()->pivot = {0.5f, 0.65f};
  out.levels[static_cast<std::size_t>(level - 1)] = &o;
  out.level_scales[static_cast<std::size_t>(level - 1)] = &scale;
}

// "L9" … "L11": billboards of other titles at the back of the plaza.
void promotion_object(hm::World& world, MenuObjects& out, const CrossPromotion& page, int index, hm::Vec3 at) {
  static const hm::Color boards[3] = {{0.95f, 0.35f, 0.35f, 1}, {0.3f, 0.55f, 0.95f, 1}, {0.55f, 0.3f, 0.8f, 1}};
  hm::Object& o = tap_target(world, out.panel_choose_level, page.object.c_str(), at, {2.6f, 1.3f, 0.6f}, {0, 1.5f, 0});
  hm::Object& scale = world.create(page.object + "scale", &o);
  const hm::Material post = paint({0.85f, 0.85f, 0.9f, 1}, 0.4f);
  mesh_object(world, &scale, "Post", asset::kBox, post, {-0.95f, 0.5f, 0.1f}, {0.12f, 1.0f, 0.12f});
  mesh_object(world, &scale, "Post", asset::kBox, post, {0.95f, 0.5f, 0.1f}, {0.12f, 1.0f, 0.12f});
  mesh_object(world, &scale, "Board", asset::kBox, paint(boards[index % 3], 0.2f, 0.25f), {0, 1.5f, 0},
              {2.5f, 1.1f, 0.16f});
  mesh_object(world, &scale, "BoardFrame", asset::kBox, paint(kGold, 0.5f, 0.2f), {0, 1.5f, 0.04f}, {2.62f, 1.22f, 0.12f});
  const std::string caption = "<COLOR=YELLOW>MORE GAMES</COLOR>\n" + page.title;
  world_label(world, *out.choose_level_canvas, o, {0, 1.5f, -0.2f}, caption.c_str(), 17, {170, 50})
      .object().parent()->get<hm::Image>()->color.a = 0.0f;
  out.levels[static_cast<std::size_t>(8 + index)] = &o;
  out.level_scales[static_cast<std::size_t>(8 + index)] = &scale;
}

hm::Object& bar_button(hm::World& world, hm::Object& parent, const char* name, const Place& place, const char* caption,
                       float font_size, hm::Color color, const char* operation, std::function<void()> click) {
  return text_button(world, parent, name, place, caption, operation, std::move(click), {nullptr, color, font_size}).object();
}

// The bar at the bottom right of the chooser that offers a level's best run to watch: low
// enough to stay under the labels of the near podiums on a wide screen, in the corner opposite
// the back button and 440 wide, so the two stay apart on the narrowest canvas (720 reference
// pixels wide).
void best_run_bar(hm::World& world, const MenuConfig& config, hm::Object& canvas) {
  constexpr hm::Color kBlue{0.25f, 0.5f, 0.95f, 1};
  constexpr hm::Color kGrey{0.35f, 0.38f, 0.48f, 1};
  hm::Object& card = widget(world, canvas, "BestRunBar", {{1, 0}, {-30, 26}, {440, 100}});
  plate(card, {0.06f, 0.08f, 0.16f, 0.78f}, 22);
  // A button that does nothing: a tap on the card's text or edges is the card's, not a tap on a
  // level object behind it.
  auto& backing = card.add<hm::Button>();
  backing.interactable = false;
  backing.keyboard_focus = false;
  auto& bar = card.add<game::BestRunBar>();
  for (std::size_t i = 0; i < bar.levelNames.size(); ++i) bar.levelNames[i] = config.level_names[i];
  bar.BestRun_card = &card;
  // The level and its best time between ‹ and › above, the button below: the focus coming down
  // from the podiums goes on through an arrow to the button.
  bar.BestRun_text = &label(world, card, "BestRun_text", {{0.5f, 1}, {0, -6}, {330, 40}}, 21);
  bar.BestRun_previous = &bar_button(world, card, "BestRun_previous", {{0, 1}, {8, -6}, {40, 40}}, "\xE2\x80\xB9", 32,
                                     kGrey, "Previous_Best_Run", content::call(bar, &game::BestRunBar::Previous_Best_Run));
  bar.BestRun_next = &bar_button(world, card, "BestRun_next", {{1, 1}, {-8, -6}, {40, 40}}, "\xE2\x80\xBA", 32, kGrey,
                                 "Next_Best_Run", content::call(bar, &game::BestRunBar::Next_Best_Run));
  bar.watch_best_run = &bar_button(world, card, "watch_best_run", {{0.5f, 0}, {0, 8}, {300, 46}}, "watch best run", 27,
                                   kBlue, "Watch_Best_Run", content::call(bar, &game::BestRunBar::Watch_Best_Run));

  // The notice a start that fails shows, as the no-video popup looks: over the menu's panels.
  hm::Object& holder = world.create("BestRunNotice");
  holder.add<hm::Canvas>().sort_order = 40;
  hm::Object& notice_card = widget(world, holder, "BestRunNoticeCard", {{0.5f, 0.5f}, {0, 0}, {600, 230}});
  plate(notice_card, {0.1f, 0.12f, 0.2f, 0.95f}, 28);
  label(world, notice_card, "BestRunNoticeTitle", {{0.5f, 1.0f}, {0, -26}, {560, 64}}, 44, "<COLOR=YELLOW>Sorry!</COLOR>");
  hm::Text& why = label(world, notice_card, "BestRunNoticeText", {{0.5f, 0.0f}, {0, 30}, {560, 110}}, 28);
  why.color = {0.86f, 0.89f, 0.96f, 1};
  why.rich = false;  // the reason is not ours to colour
  auto& notice = holder.add<game::BestRunNotice>();
  notice.card = &notice_card;
  notice.text = &why;
  notice_card.set_active(false);
  bar.notice = &notice;
}

}  // namespace

void build_level_chooser(hm::World& world, const MenuConfig& config, MenuObjects& out) {
  hm::Object& panel = world.create("Panel_ChooseLevel", out.chooser_stage);
  out.panel_choose_level = &panel;
  hm::Object& canvas = world.create("ChooseLevelCanvas", &panel);
  canvas.add<hm::Canvas>().sort_order = 1;
  out.choose_level_canvas = &canvas;
  hm::Object& title = widget(world, canvas, "ChooseLevelTitle", {{0.5f, 1}, {0, -14}, {440, 60}});
  auto& backing = title.add<hm::Image>();
  backing.sprite = asset::kUiPanel;
  backing.color = {0.06f, 0.08f, 0.16f, 0.72f};
  label(world, title, "ChooseLevelTitleText", {{0.5f, 0.5f}, {0, 0}, {420, 56}}, 36, "Choose a level");

  for (int level = 1; level <= 8; ++level) {
    const float z = level <= 4 ? kRowFar : kRowNear;
    level_object(world, out, config, level, {kColumns[(level - 1) % 4], 0, z});
  }
  for (int i = 0; i < 3 && i < static_cast<int>(config.cross_promotion.size()); ++i) {
    const CrossPromotion& page = config.cross_promotion[static_cast<std::size_t>(i)];
    promotion_object(world, out, page, i, {-6.3f + 6.3f * static_cast<float>(i), 0, 6.4f});
  }
  best_run_bar(world, config, canvas);  // over the labels pinned to the 3D objects
  panel.set_active(false);
}

}  // namespace content::menu
