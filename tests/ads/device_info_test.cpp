// The device as the ad network reports it: the settings' values when given, else the machine's
// own, read so that a missing or odd file is an empty model and never an error.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>

#include "platform/core/log.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/desktop/device_info.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/ad_network.hpp"
#include "prefs/temp_dir.hpp"

namespace hm {
namespace {

// Checks how the device is described to the ad network: first the model read from a file, with one
// table row per kind of content, then the choice between configured values and the machine's own.
// The file cases write a real file in a temporary directory and read it back; the last test asks
// the network itself, once with settings and once without.
struct ModelFile {
  const char* name;
  std::string content;
  std::string model;
};

class DeviceModelFile : public ::testing::TestWithParam<ModelFile> {};

TEST_P(DeviceModelFile, IsReadAsOnePrintableLine) {
  testing::TempDir dir;
  const auto file = dir / "product_name";
  // The unnamed stream closes at the end of this statement, so the content is on disk before the
  // read below.
  std::ofstream(file, std::ios::binary) << GetParam().content;
  EXPECT_EQ(read_device_model(file), GetParam().model);
}

// Only the unprintable bytes go, so the printable rest of an escape sequence, [31m, stays. The NUL
// row passes its length, 5 + 1 + 4 = 10, because a plain literal would stop at the NUL. The
// longest model kept is 128 characters.
INSTANTIATE_TEST_SUITE_P(
    , DeviceModelFile,
    ::testing::Values(ModelFile{"Plain", "ThinkPad X1 Carbon\n", "ThinkPad X1 Carbon"},
                      ModelFile{"Padded", "   DRA-LX5  \n", "DRA-LX5"}, ModelFile{"Empty", "", ""},
                      ModelFile{"SecondLineIgnored", "Model A\nModel B\n", "Model A"},
                      ModelFile{"ControlCharactersDropped", std::string("Box\x1b[31m\x07 One\n"), "Box[31m One"},
                      ModelFile{"NulEnds", std::string("Tower\0junk", 10), "Tower"},
                      ModelFile{"HugeIsCut", std::string(100000, 'x'), std::string(128, 'x')}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(DeviceModel, AMissingFileOrADirectoryIsAnEmptyModel) {
  testing::TempDir dir;
  EXPECT_EQ(read_device_model(dir / "no_such_file"), "");
  EXPECT_EQ(read_device_model(dir.path()), "");
}

TEST(DeviceInfo, TheNetworkReportsTheSettingsElseTheMachine) {
  log::set_quiet(true);
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  // Built here from uname() as system, release and architecture, to compare with what the network
  // puts together by itself.
  const std::string machine_os = std::string(names.sysname) + " " + names.release + " " + names.machine;
  {
    Harness h;
    AdNetworkSettings settings;
    settings.device_model = "DRA-LX5";
    settings.os_description = "Android OS 8.1.0 / API-27";
    ad_network(h.world()).set_backend(make_desktop_ad_network(h.world(), settings));
    EXPECT_EQ(ad_network(h.world()).device_model(), "DRA-LX5");
    EXPECT_EQ(ad_network(h.world()).os_description(), "Android OS 8.1.0 / API-27");
  }
  {
    Harness h;
    ad_network(h.world()).set_backend(make_desktop_ad_network(h.world(), {}));
    // Compared with a fresh read and not a fixed text, so it holds on a machine whose model is
    // empty too.
    EXPECT_EQ(ad_network(h.world()).device_model(), read_device_model());
    EXPECT_EQ(ad_network(h.world()).os_description(), machine_os);
  }
  log::set_quiet(false);
}

}  // namespace
}  // namespace hm
