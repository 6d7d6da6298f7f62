#pragma once
// The privacy-options button: hidden where the consent service reports consent as not required;
// pressed, it opens the service's privacy-options form. Choices the form reports are applied
// through the privacy panel's toggles (so the checkboxes, the stored values and the services
// follow them); an error is logged.
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace game {

class CMP_Button : public hm::Component {
public:
  hm::Ref<hm::Object> _privacyButton;

  void on_first_frame() override;
  void ShowPrivacyOptionsForm();
};

}  // namespace game
