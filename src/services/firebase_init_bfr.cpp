#include "services/firebase_init_bfr.hpp"

#include "platform/prefs/preferences.hpp"
#include "services/gdpr_boot.hpp"

namespace game {

void firebase_init_bfr::on_first_frame() {
  isFirebaseInit = true;
  Set_Remote_Config_Settings();
}

void firebase_init_bfr::Set_Remote_Config_Settings() {
  if (!prefs().has_key("RCONF_IRONSOURCE_ENABLED")) return;
  if (GDPRboot* gate = GDPRboot::Instance->get()) gate->Check_toStartIronsource();
}

}  // namespace game
