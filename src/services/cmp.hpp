#pragma once
// The consent flow of the menu, once per run of the app: on its first frame it asks the consent
// service for an update of the consent information (not tagged as under the age of consent),
// then for the consent form where one is required. When the form is dismissed with ads allowed,
// or when either step fails, the scene controller records consent (`Open_GDPR_Panel`); when the
// flow ends without permission the run stays without outside services and the next start asks
// again. A failed step is remembered (`consentFailed`), so consent recorded after a failure
// keeps personalised ads and analytics off until the player turns them on.
#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/process_state.hpp"

namespace game {

class CMP : public hm::Component {
public:
  // The consent information has been asked for in this run.
  static inline hm::Static<bool> isCMPchecked{false};
  // The consent flow of this run ended in an error (the update or the form).
  static inline hm::Static<bool> consentFailed{false};

  void on_first_frame() override;
};

// Where the consent service reports the player's choices and they differ from the stored ones
// (a form answered again, at a later start or through the privacy options), applies them
// through the privacy toggles, so the checkboxes, the stored values, the services and the
// events follow. Only what changed is switched.
void apply_reported_choices(hm::World& world);

}  // namespace game
