#include "services/gdpr_boot.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/ad_network.hpp"
#include "services/firebase_init_bfr.hpp"
#include "services/privacy_choices.hpp"

namespace game {

void GDPRboot::on_create() { Instance = hm::Ref<GDPRboot>(this); }

// With consent recorded, every start brings the remote configuration up at once; the player's
// first consent does the same through the consent flow instead.
// The stored choices go out before anything starts, so a player who switched analytics or
// personalised ads off finds them off after a restart too.
void GDPRboot::on_first_frame() {
  if (!prefs().has_key(kConsentKey)) return;
  apply_stored_privacy_choices(world());
  if (!isInitiated) EnableObject(FirebaseOBJ);
}

void GDPRboot::Enable_SDKs_After_GDPR_Accept() { EnableObject(FirebaseOBJ); }

void GDPRboot::Check_toStartIronsource() {
  if (!prefs().has_key("RCONF_IRONSOURCE_ENABLED") || !firebase_init_bfr::isFirebaseInit || !Instance->get() ||
      isIronsourceEnabled) {
    return;
  }
  EnableIS();
  isInitiated = true;
}

// The initialiser first: activating its object initialises the network's units at once, so the
// handlers that follow find them started when they register and load on their first frame.
void GDPRboot::EnableIS() {
  EnableObject(IS_Init);
  isIronsourceEnabled = true;
  EnableObject(IS_Rewarded);
  EnableObject(IS_Inter);
  EnableObject(IS_Banner);
  LoadInterstitial();
}

void GDPRboot::LoadInterstitial() {
  hm::AdNetwork& ads = hm::ad_network(world());
  if (ads.interstitial_ready()) return;
  ads.load_interstitial();
  firstLoadInter = true;
}

void GDPRboot::EnableObject(const hm::Ref<hm::Object>& obj) { hm::set_active(obj, true); }

}  // namespace game
