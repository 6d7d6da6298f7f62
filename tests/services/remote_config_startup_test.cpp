// The remote configuration's pass on the menu's real ad content: its order lets a template that
// lifts the excepted device's rule and switches the ad network on start the network's units in
// the same run, as the device rule is written before the network's switch is read.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "ads/startup_scene.hpp"
#include "platform/services/remote_config.hpp"
#include "platform/services/remote_config_fake.hpp"
#include "services/gdpr_boot.hpp"

namespace {

struct Lift {
  const char* name;
  const char* served;
  bool units_started;
};
void PrintTo(const Lift& c, std::ostream* out) { *out << c.name; }

class RemoteStartup : public test::StartupScene, public ::testing::WithParamInterface<Lift> {};

TEST_P(RemoteStartup, OnTheExceptedDeviceTheTemplatesLiftCountsInTheSameRun) {
  const Lift& c = GetParam();
  auto fake = std::make_unique<hm::FakeRemoteConfigBackend>();
  fake->serve(c.served);
  hm::remote_config(h.world()).set_backend(std::move(fake));
  ad->model = "DRA-LX5";
  ad->os = "API-27";
  consent();
  open(0);
  EXPECT_TRUE(game::GDPRboot::isIronsourceEnabled.get()) << "the gate counts the network as started";
  EXPECT_EQ(init_calls().size(), c.units_started ? 3u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, RemoteStartup,
    ::testing::Values(Lift{"lifted", R"({"rconf_is_init_huawei_y5lite": true, "ironsource_enabler": true})", true},
                      Lift{"not_lifted", R"({"ironsource_enabler": true})", false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
