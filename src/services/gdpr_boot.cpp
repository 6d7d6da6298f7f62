#include "services/gdpr_boot.hpp"

#include "platform/core/object.hpp"

namespace game {

void GDPRboot::on_create() { Instance = hm::Ref<GDPRboot>(this); }

void GDPRboot::Check_toStartIronsource() {}

void GDPRboot::EnableIS() {}

void GDPRboot::LoadInterstitial() {}

void GDPRboot::EnableObject(const hm::Ref<hm::Object>& obj) { hm::set_active(obj, true); }

}  // namespace game
