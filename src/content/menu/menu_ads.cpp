// The menu's share of the ads: the start-up gate GDPRboot with its five objects, all inactive
// until the gate wakes them: FirebaseOBJ (the remote configuration) once consent is stored, then
// IS_Init (the initialiser, with the application key of the settings), IS_Rewarded, IS_Inter and
// IS_Banner (the handlers) once the remote configuration switches the ad network on. The four ad
// objects stand at the root, since they stay for the whole run once woken; a menu loaded again
// brings new, sleeping copies, which the gate never wakes once the network runs. The menu's
// timeInGame, and the integration check when the setting "ads.integration_check" asks for it.
// The gate's builder also places the launch counter, so the first scene of a run carries it.
// A level started straight from the command line gets the gate alone, in place of the menu it
// skipped, so that the network starts and the launch counts as they would have in the menu.
#include "ads/ironsource_banner.hpp"
#include "ads/ironsource_init.hpp"
#include "ads/ironsource_integration_helper.hpp"
#include "ads/ironsource_interstitial.hpp"
#include "ads/ironsource_rewarded.hpp"
#include "content/menu/menu_ads.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/game_launcher_counter.hpp"
#include "services/gdpr_boot.hpp"
#include "services/time_in_game.hpp"

namespace content::menu {
namespace {

hm::Object& asleep(hm::World& world, const char* name) {
  hm::Object& o = world.create(name);
  o.set_active(false);
  return o;
}

}  // namespace

void build_start_up_gate(hm::World& world) {
  // The first scene of a run counts the launch; the copies later menus bring destroy themselves.
  world.create("GameLauncherCounter").add<game::GameLauncherCounter>();
  hm::Object& gate_object = world.create("GDPRboot");
  auto& gate = gate_object.add<game::GDPRboot>();

  hm::Object& firebase = asleep(world, "FirebaseOBJ");
  firebase.add<game::firebase_init_bfr>();
  gate.FirebaseOBJ = &firebase;

  hm::Object& init = asleep(world, "IS_Init");
  init.add<game::ironsourceInit>().appkeyid = hm::settings(world).text("ads.app_key");
  gate.IS_Init = &init;
  hm::Object& rewarded = asleep(world, "IS_Rewarded");
  game::add_rewarded_handler(rewarded);
  gate.IS_Rewarded = &rewarded;
  hm::Object& inter = asleep(world, "IS_Inter");
  inter.add<game::ironSource_Interstitial>();
  gate.IS_Inter = &inter;
  hm::Object& banner = asleep(world, "IS_Banner");
  banner.add<game::ironSource_Banner>();
  gate.IS_Banner = &banner;
}

void build_menu_ads(hm::World& world) {
  build_start_up_gate(world);
  world.create("timeInGame").add<game::timeInGame>();
  if (hm::settings(world).flag("ads.integration_check")) {
    world.create("IntegrationHelper").add<game::ironsource_integration_helper>();
  }
}

}  // namespace content::menu
