#pragma once
// The start-up gate of the menu. Once the player's consent is recorded and the remote
// configuration says so, it starts the ad network: the initialiser first, then the rewarded,
// interstitial and banner handlers, then the first interstitial request. The network starts at
// most once per process.
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"

namespace game {

class GDPRboot : public hm::Component {
public:
  static inline hm::Static<hm::Ref<GDPRboot>> Instance{};
  static inline hm::Static<bool> isIronsourceEnabled{false};  // the ad network started in this process
  static inline hm::Static<bool> firstLoadInter{false};       // the first interstitial was requested

  hm::Ref<hm::Object> FirebaseOBJ;
  hm::Ref<hm::Object> IS_Init;
  hm::Ref<hm::Object> IS_Rewarded;
  hm::Ref<hm::Object> IS_Inter;
  hm::Ref<hm::Object> IS_Banner;
  bool isInitiated = false;  // this gate started the ad network

  // Consent has just been recorded: the remote configuration comes up.
  void Enable_SDKs_After_GDPR_Accept();
  // Called by the remote configuration's settings pass when the ad network is switched on.
  void Check_toStartIronsource();
  void LoadInterstitial();

  void on_create() override;
  // With consent recorded: the player's stored privacy choices reach the services first, then,
  // unless this gate started the ad network, the remote configuration comes up.
  void on_first_frame() override;

private:
  void EnableIS();
  static void EnableObject(const hm::Ref<hm::Object>& obj);
};

}  // namespace game
