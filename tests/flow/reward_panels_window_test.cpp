// The menu's congratulations and offer panels in the real window, under a display (Xvfb in CI),
// each reached as a player reaches it: the congratulations at the menu's start, the offer by a
// tap on Play. The ad network is started here on the desktop backend with its rewarded unit, as
// the start-up gate starts it once consent and the remote go-ahead are stored. With
// HM_KEEP_SCREENSHOTS=DIR the pictures are kept there, to look at.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>
#include <map>
#include <memory>

#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "content/procedural/offer_pictures.hpp"
#include "platform/sdl/screenshot.hpp"
#include "flow/offer_random.hpp"
#include "platform/core/process_state.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdl/sdl_frontend.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/ui_tree.hpp"
#include "prefs/temp_dir.hpp"
#include "services/splash_screen.hpp"
#include "support/held_video.hpp"
#include "support/window_shot.hpp"
#include "support/picture.hpp"
#include "window/window_world_fixture.hpp"

namespace hm {
namespace {

bool yellow(Vec3 p) { return p.r > 0.8f && p.g > 0.65f && p.b < 0.4f; }
bool white(Vec3 p) { return p.r > 0.8f && p.g > 0.8f && p.b > 0.8f; }
// The panels' dark blue card.
bool card_blue(Vec3 p) { return p.b > p.r + 0.05f && p.b < 0.35f && p.r < 0.2f; }
bool green(Vec3 p) { return p.g > 0.5f && p.r < 0.35f && p.b < 0.45f; }
bool orange(Vec3 p) { return p.r > 0.75f && p.g > 0.4f && p.g < 0.7f && p.b < 0.25f; }
bool devil_red(Vec3 p) { return p.r > 0.6f && p.g < 0.25f && p.b < 0.25f; }

class RewardPanelsWindow : public testing::WindowWorldTest {
protected:
  void SetUp() override {
    WindowWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A menu visit after the start-up splash has run in this run: the offer waits for it.
    game::splash_screen::normalSplashDone = true;
    content::register_procedural_assets(world);
    game::seed_offer_random(3);
    AdNetwork& ads = ad_network(world);
    ads.set_backend(make_desktop_ad_network(world, {}));
    ads.init("4d617a65", AdUnit::RewardedVideo);
    world.scenes().add(0, "menu", [](World& w) { content::build_menu(w, {}); });
  }

  void open_menu() {
    world.load_scene_now(0);
    frames(0.1f);
  }
};

TEST_F(RewardPanelsWindow, TheCongratulationsPanelIsDrawnOverTheMenuAndCelebratesTheClaim) {
  for (int level = 0; level < 8; ++level) prefs.set_float("0HScoreLevel" + std::to_string(level), 40);
  prefs.set_int("SaveTotalScore", 345);
  open_menu();
  {
    SCOPED_TRACE("opened");
    const auto pic = shot("reward_congrats");
    auto r = layout();
    ASSERT_TRUE(r.count("CongratsCard"));
    EXPECT_GT(pic.share(r["CongratsCard"], card_blue), 0.35f) << "the card";
    EXPECT_GT(pic.share(r["CongratsTitle"], yellow), 0.08f) << "its yellow title";
    EXPECT_GT(pic.share(r["congrats_claim_button"], green), 0.5f) << "the green claim button";
    EXPECT_GT(pic.share(r["congrats_hedra_points"], [](Vec3 p) { return p.b > 0.8f && p.g > 0.7f; }), 0.03f)
        << "the points total written";
  }
  tap_button("congrats_claim_button");
  EXPECT_EQ(prefs.get_int("SaveTotalScore"), 1345);
  frames(0.6f);
  {
    SCOPED_TRACE("claimed");
    const auto pic = shot("reward_congrats_claimed");
    auto r = layout();
    ASSERT_TRUE(r.count("CongratsPlus")) << "the celebration shows";
    EXPECT_GT(pic.share(r["CongratsPlus"], yellow), 0.05f);
    EXPECT_LT(pic.share(r["congrats_claim_button"], green), 0.2f) << "the claim button greyed";
  }
  frames(3.6f);
  EXPECT_FALSE(layout().count("CongratsCard")) << "closed after the celebration";
}

TEST_F(RewardPanelsWindow, ATapOnPlayOpensTheOfferWithTheOfferedItemsPicture) {
  prefs.set_string("RCONF_TEST_OFFERS", "rcto");
  prefs.set_int("TimesLaunched", 3);
  for (const char* key : {"Unlocked_African", "Unlocked_Doogie", "Unlocked_Voxelkin", "Unlocked_Shield", "Unlocked_SS"}) {
    prefs.set_string(key, "x");
  }
  open_menu();
  frames(1);  // the rewarded video loads
  ASSERT_TRUE(ad_network(world).rewarded_available());
  tap_button("Play");
  const auto pic = shot("reward_offer");
  auto r = layout();
  ASSERT_TRUE(r.count("TestOfferCard")) << "the offer opened";
  EXPECT_GT(pic.share(r["TestOfferCard"], card_blue), 0.3f);
  EXPECT_GT(pic.share(r["test_character_name"], white), 0.05f) << "the item's title";
  ASSERT_TRUE(r.count("test_offer_devil"));
  EXPECT_FALSE(r.count("test_offer_afromaz")) << "one picture alone";
  EXPECT_GT(pic.share(r["test_offer_devil"], devil_red), 0.1f) << "the devil's red face";
  EXPECT_GT(pic.share(r["testoffer_video_button"], orange), 0.5f) << "the orange video button";
  EXPECT_FALSE(r.count("Panel_ChooseLevel")) << "the chooser waits for the offer's answer";
}

TEST_F(RewardPanelsWindow, ALockedCharacterBeyondThePointsOpensNeedMoreWithItsVideo) {
  open_menu();
  frames(1);  // the rewarded video loads
  tap_button("Characters");
  frames(0.3f);
  // A tap where the menu's camera sees the locked character.
  Object* locked = world.find("A2African_unlock");
  ASSERT_NE(locked, nullptr);
  Camera* camera = main_camera(world);
  ASSERT_NE(camera, nullptr);
  const Vec3 at = locked->transform.transform_point(locked->get<BoxCollider>()->center);
  const Vec3 p = camera->world_to_screen_point(at, {1280, 720});
  frames(0.2f, Vec2{p.x, p.y});
  const auto pic = shot("reward_need_more");
  auto r = layout();
  ASSERT_TRUE(r.count("NeedMoreCard")) << "the panel opened";
  EXPECT_GT(pic.share(r["NeedMoreCard"], card_blue), 0.3f);
  EXPECT_GT(pic.share(r["NeedMoreTitle"], yellow), 0.08f);
  ASSERT_TRUE(r.count("Button_needmoregems_RV")) << "a video can be had";
  EXPECT_GT(pic.share(r["Button_needmoregems_RV"], orange), 0.5f);
  EXPECT_GT(pic.share(r["needmoregems_ok_button"], green), 0.5f);
}

// A level's points burst as the game draws it: a runner held forward takes the gem just past
// the start line, and the points plate's gem mark flares.
TEST(PointsBurstWindow, TheGemTakenFlaresAtThePointsPlate) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window test runs under Xvfb";
  testing::TempDir dir;
  const auto data = dir / "data";
  std::filesystem::copy(HM_DATA_DIR, data, std::filesystem::copy_options::recursive);
  // Level index 2 (not the first level, where the joystick mode starts further in): a corridor
  // with gems ahead of the start.
  std::ofstream(data / "levels" / "level1.txt", std::ios::trunc)
      << "level 2\ncell 3\norigin 0 0\ntheme hedge\ngrid\n"
         "#####\n##E##\n##.##\n##o##\n##o##\n##S##\n##P##\n##.##\n#####\n";
  std::ofstream(dir / "run.jsonl") << "{\"joystick\": [0, 1], \"repeat\": 200}\n";
  // Far enough to take the first gem, while its burst still shows.
  const testing::Picture pic = testing::window_screenshot(
      dir.path(), "--data '" + data.string() + "' --level 2 --max-seconds 1.4 --script '" + (dir / "run.jsonl").string() + "'",
      "reward_points_burst");
  ASSERT_EQ(pic.width, 1280);
  // The plate sits top right; the glow round its gem mark is gold.
  const Rect mark_area{1024, 600, 140, 120};
  EXPECT_GT(pic.share(mark_area, [](Vec3 p) { return p.r > 0.6f && p.g > 0.5f && p.b < 0.45f; }), 0.05f)
      << "the gold glow round the points' gem mark";
}

// The six offer pictures: each a badge, opaque on its card and clear in the corners outside it,
// and each unlike the others. With HM_KEEP_SCREENSHOTS=DIR they are kept there side by side.
TEST(OfferPictures, EachIsABadgeOfItsOwn) {
  namespace p = content::procedural;
  const p::OfferPicture items[] = {p::OfferPicture::African, p::OfferPicture::Doogie, p::OfferPicture::Devil,
                                   p::OfferPicture::Voxelkin, p::OfferPicture::Shield, p::OfferPicture::Speed};
  constexpr int kSize = 128;
  std::vector<Texture> pictures;
  for (p::OfferPicture item : items) pictures.push_back(p::offer_picture(item, kSize));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Texture& t = pictures[i];
    EXPECT_FALSE(t.repeat) << i;
    EXPECT_LT(t.pixel(0, 0).a, 0.05f) << i << ": the corner outside the rounded card is clear";
    EXPECT_GT(t.pixel(kSize / 2, kSize / 2).a, 0.99f) << i;
    EXPECT_GT(t.pixel(kSize / 2, 8).a, 0.99f) << i << ": the card's lower edge";
    for (std::size_t j = 0; j < i; ++j) {
      int differing = 0;
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          const Color a = t.pixel(x, y), b = pictures[j].pixel(x, y);
          if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f) ++differing;
        }
      }
      EXPECT_GT(differing, kSize * kSize / 4) << i << " and " << j << " look alike";
    }
  }
  if (const char* keep = std::getenv("HM_KEEP_SCREENSHOTS")) {
    std::vector<unsigned char> sheet(static_cast<std::size_t>(kSize * 6 * kSize * 4), 0);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          const Color c = pictures[i].pixel(x, y);
          // Over the offer card's dark blue, as the panel shows it.
          const Color under{0.1f, 0.12f, 0.22f, 1};
          const float rgb[3] = {c.r * c.a + under.r * (1 - c.a), c.g * c.a + under.g * (1 - c.a),
                                c.b * c.a + under.b * (1 - c.a)};
          const std::size_t at = (static_cast<std::size_t>(y) * kSize * 6 + i * kSize + static_cast<std::size_t>(x)) * 4;
          for (int k = 0; k < 3; ++k) sheet[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(rgb[k] * 255);
          sheet[at + 3] = 255;
        }
      }
    }
    EXPECT_TRUE(write_png(std::filesystem::path(keep) / "reward_offer_pictures.png", kSize * 6, kSize, sheet));
  }
}

}  // namespace
}  // namespace hm
#endif
