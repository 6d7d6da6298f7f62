// The menu's game services: the GPautentication component on its own object, and its two
// buttons on the start panel, a column at the right above the sound switch:
//
//   Panel_Start
//     button_lead — LEADERBOARDS, calls LeaderboardsButton
//     button_achv — ACHIEVEMENTS, calls AchievementsButton
//
// On the menu's first frame the scene controller's Set_No_GPGS hides both where the remote
// configuration says so.
#include "content/menu/menu_game_services.hpp"

#include "content/menu/menu_build.hpp"
#include "content/ui_pieces.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "progress/gp_autentication.hpp"

namespace content::menu {
namespace {

constexpr hm::Color kButtonColour{0.16f, 0.42f, 0.86f, 1};
constexpr hm::Vec2 kButtonSize{176, 64};
constexpr float kColumnBottom = 110;  // just above the sound switch (y 30, 64 high)
constexpr float kColumnGap = 10;

// Asks the scene controller, on the menu's first frame, whether the buttons stay.
class GameServicesButtons : public hm::Component {
public:
  void on_first_frame() override {
    if (game::GUIController* gui = game::GUIController::Instance->get()) gui->Set_No_GPGS();
  }
};

hm::Object& service_button(hm::World& world, hm::Object& panel, const char* name, float y, const char* caption,
                           const char* operation, std::function<void()> action) {
  return text_button(world, panel, name, {{1, 0}, {-24, y}, kButtonSize}, caption, operation, std::move(action),
                     {nullptr, kButtonColour, 18})
      .object();
}

}  // namespace

hm::GameServicesCatalogue game_services_catalogue(const hm::Settings& settings,
                                                  const std::array<std::string, 8>& level_names) {
  hm::GameServicesCatalogue out;
  for (std::size_t n = 0; n < level_names.size(); ++n) {
    out.leaderboards.push_back({settings.text("game_services.leaderboards.level" + std::to_string(n)),
                                std::to_string(n + 1) + "  " + level_names[n], hm::ScoreOrder::SmallerIsBetter,
                                hm::ScoreFormat::Milliseconds});
  }
  struct Entry {
    const char* setting;
    const char* title;
    const char* description;
  };
  constexpr Entry kEntries[] = {
      {"game_services.achievements.african", "African", "Unlock the African runner with hedra points"},
      {"game_services.achievements.voxelkin", "Voxelkin", "Unlock the Voxelkin runner with hedra points"},
      {"game_services.achievements.doogie", "Doogie", "Unlock the Doogie runner with hedra points"},
      {"game_services.achievements.devil", "Devil", "Unlock the Devil runner with hedra points"},
      {"game_services.achievements.shield", "Permanent shield", "Buy the shield that guards every run"},
      {"game_services.achievements.speed", "Permanent speed", "Buy the super speed for every run"},
  };
  for (const Entry& e : kEntries) out.achievements.push_back({settings.text(e.setting), e.title, e.description});
  return out;
}

void build_game_services(hm::World& world, game::GUIController& gui) {
  hm::Object& holder = world.create("GPautentication");
  auto& services = holder.add<game::GPautentication>();
  holder.add<GameServicesButtons>();
  hm::Object* panel = gui.Panel_Start.get();
  if (!panel) return;
  gui.button_achv = &service_button(world, *panel, "button_achv", kColumnBottom, "ACHIEVEMENTS", "AchievementsButton",
                                    call(services, &game::GPautentication::AchievementsButton));
  gui.button_lead = &service_button(world, *panel, "button_lead", kColumnBottom + kButtonSize.y + kColumnGap,
                                    "LEADERBOARDS", "LeaderboardsButton",
                                    call(services, &game::GPautentication::LeaderboardsButton));
}

}  // namespace content::menu
