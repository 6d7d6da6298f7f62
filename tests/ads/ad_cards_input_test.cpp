// A full-screen ad card takes the whole input: while it shows, the game under it sees no key
// press (pause, back, jump, turn), no touch (the menu's 3D taps, swipes, the map's drags and
// pinches), no joystick, and the keyboard focus cannot reach the game's buttons; the card's own
// buttons answer taps, clicks and Enter. Each case is played once with no card, to show the
// input does reach the game then, and once under the card.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <variant>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/desktop/desktop_ad_network.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/keyboard_target.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

// What a game component sees of the input, frame by frame.
class InputProbe : public Component {
public:
  int touches = 0;
  std::vector<std::string> pressed;
  bool joystick_moved = false;
  void reset() {
    touches = 0;
    pressed.clear();
    joystick_moved = false;
  }
  void on_frame() override {
    const Input& in = input(world());
    touches += static_cast<int>(in.touches.size());
    pressed.insert(pressed.end(), in.pressed.begin(), in.pressed.end());
    if (in.joystick("Movement") != Vec2{0, 0}) joystick_moved = true;
  }
};

class AdCardInput : public ::testing::Test {
protected:
  Harness h;
  AdNetwork& ads = ad_network(h.world());
  InputProbe* probe = nullptr;
  int game_presses = 0;
  std::vector<AdEventKind> events;

  void SetUp() override {
    log::set_quiet(true);
    h.input().register_joystick("Movement");
    Object& game = h.world().create("Game");
    probe = &game.add<InputProbe>();
    ads.set_backend(make_desktop_ad_network(h.world(), {}));
    for (AdUnit unit : {AdUnit::RewardedVideo, AdUnit::Interstitial}) ads.init("85460dcd", unit);
    for (AdEventKind kind : {AdEventKind::RewardedClosed, AdEventKind::RewardedClicked, AdEventKind::RewardedRewarded,
                             AdEventKind::InterstitialClosed}) {
      ads.listen(kind, [this](const AdEvent& e) { events.push_back(e.kind); });
    }
    ads.load_interstitial();
    h.step(40);  // a video and an interstitial load
  }
  void TearDown() override { log::set_quiet(false); }

  // A panel of the game's with a button the keyboard focus starts on.
  void add_game_button() {
    Object& canvas = h.world().create("GameCanvas");
    canvas.add<Canvas>();
    Object& b = h.world().create("GameButton", &canvas);
    auto& layout = b.add<RectLayout>();
    layout.size = {300, 100};
    auto& button = b.add<Button>();
    button.default_focus = true;
    button.on_click = [this] { ++game_presses; };
  }

  // A 3D object in front of the camera that the keyboard focus can take, as the menu's levels.
  void add_game_target() {
    Object& cam = h.world().create("Camera_Menu");
    cam.tag = "MainCamera";
    cam.add<Camera>();
    Object& box = h.world().create("L1");
    box.transform.set_position({0, 0, 5});
    box.add<BoxCollider>().size = {1, 1, 1};
    box.add<KeyboardTarget>().default_focus = true;
    h.world().settle();
  }

  void cover_with_rewarded() {
    ASSERT_TRUE(ads.rewarded_available());
    ads.show_rewarded("Rewarded_ContinueLevel");
    h.step();
    ASSERT_TRUE(ads.full_screen());
  }

  void play(const std::string& script) {
    auto parsed = parse_input_script(script, "card.jsonl");
    ASSERT_TRUE(std::holds_alternative<std::vector<ScriptFrame>>(parsed)) << std::get<ScriptError>(parsed).message;
    auto& lines = std::get<std::vector<ScriptFrame>>(parsed);
    const int frames = static_cast<int>(lines.size()) + 3;
    ScriptPlayer player(std::move(lines));
    h.automation = [&player](World& w) { player.apply(w); };
    h.step(frames);
    h.automation = nullptr;
    ASSERT_FALSE(player.failure()) << player.failure()->message;
  }
  int count(AdEventKind kind) const { return static_cast<int>(std::count(events.begin(), events.end(), kind)); }
};

enum class Shows { Nothing, Button, Target };

struct GameInput {
  const char* name;
  Shows shows;            // what the game offers the keyboard focus
  bool pan_zoom;          // a map view is open
  std::string script;     // what the player does
  std::function<bool(const InputProbe&, int game_presses)> reached;  // whether the game got it
};

void PrintTo(const GameInput& c, std::ostream* out) { *out << c.name; }

bool got(const InputProbe& p, const char* name) { return std::find(p.pressed.begin(), p.pressed.end(), name) != p.pressed.end(); }

const std::vector<GameInput> kGameInputs{
    {"Escape", Shows::Nothing, false, R"({"key": "escape"})", [](const InputProbe& p, int) { return got(p, "pause"); }},
    {"Back", Shows::Nothing, false, R"({"key": "back"})", [](const InputProbe& p, int) { return got(p, "pause"); }},
    {"PadStart", Shows::Nothing, false, R"({"key": "pad_start"})", [](const InputProbe& p, int) { return got(p, "pause"); }},
    {"EscapeOverAPanel", Shows::Button, false, R"({"key": "escape"})", [](const InputProbe& p, int) { return got(p, "pause"); }},
    {"Space", Shows::Nothing, false, R"({"key": "space"})", [](const InputProbe& p, int) { return got(p, "jump"); }},
    {"TurnKey", Shows::Nothing, false, R"({"key": "t"})", [](const InputProbe& p, int) { return got(p, "turn"); }},
    {"ScriptedPress", Shows::Nothing, false, R"({"press": ["jump"]})", [](const InputProbe& p, int) { return got(p, "jump"); }},
    {"EnterOnTheGamesButton", Shows::Button, false, R"({"key": "enter"})", [](const InputProbe&, int n) { return n > 0; }},
    {"ArrowsThenEnter", Shows::Button, false, R"({"key": "left"}
{"key": "down"}
{"key": "right"}
{"key": "up"}
{"key": "enter"})", [](const InputProbe&, int n) { return n > 0; }},
    {"EnterOnA3DTarget", Shows::Target, false, R"({"key": "enter"})", [](const InputProbe& p, int) { return p.touches > 0; }},
    {"Touch", Shows::Nothing, false, R"({"touches": [{"id": 3, "phase": "began", "x": 200, "y": 200}]}
{"touches": [{"id": 3, "phase": "moved", "x": 260, "y": 500}]}
{"touches": [{"id": 3, "phase": "ended"}]})", [](const InputProbe& p, int) { return p.touches > 0; }},
    {"SwipeKey", Shows::Nothing, false, R"({"key": "up"})", [](const InputProbe& p, int) { return p.touches > 0; }},
    {"MapDragKeys", Shows::Nothing, true, R"({"hold": ["left"], "repeat": 10})", [](const InputProbe& p, int) { return p.touches > 0; }},
    {"MapWheel", Shows::Nothing, true, R"({"wheel": 2})", [](const InputProbe& p, int) { return p.touches > 0; }},
    {"Joystick", Shows::Nothing, false, R"({"joystick": [0, 1], "repeat": 5})", [](const InputProbe& p, int) { return p.joystick_moved; }},
};

class GameInputUnderCard : public AdCardInput, public ::testing::WithParamInterface<std::tuple<GameInput, bool>> {};

TEST_P(GameInputUnderCard, ReachesTheGameOnlyWithoutACard) {
  const auto& [c, covered] = GetParam();
  if (c.shows == Shows::Button) add_game_button();
  if (c.shows == Shows::Target) add_game_target();
  h.input().pan_zoom = c.pan_zoom;
  if (covered) cover_with_rewarded();
  h.step();
  probe->reset();
  play(c.script);
  EXPECT_EQ(c.reached(*probe, game_presses), !covered);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameInputUnderCard, ::testing::Combine(::testing::ValuesIn(kGameInputs), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<GameInput, bool>>& p) {
                           return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "UnderTheCard" : "WithoutCard");
                         });

// The arrows cannot take the focus off the card to the game's button or 3D object below it.
TEST_F(AdCardInput, TheKeyboardPressesTheCardsCloseButtonAndNothingElse) {
  add_game_button();
  add_game_target();
  cover_with_rewarded();
  play(R"({"key": "down"}
{"key": "down"}
{"key": "left"}
{"key": "down"}
{"key": "left"}
{"key": "enter"})");
  EXPECT_EQ(count(AdEventKind::RewardedClosed), 1) << "Enter closes the video";
  EXPECT_EQ(count(AdEventKind::RewardedRewarded), 0) << "without its reward";
  EXPECT_EQ(game_presses, 0);
  EXPECT_FALSE(ads.full_screen());
  // The card gone, the keys are the game's again.
  play(R"({"key": "enter"})");
  EXPECT_EQ(game_presses, 1);
}

TEST_F(AdCardInput, TheInterstitialsCloseButtonAnswersEnterOnceItShows) {
  add_game_button();
  ads.show_interstitial("LevelEnd");
  h.step();
  play(R"({"key": "enter"})");
  EXPECT_TRUE(ads.full_screen()) << "no close button yet";
  EXPECT_EQ(game_presses, 0) << "nor the game's button under the card";
  h.step_seconds(3.1f);
  play(R"({"key": "enter"})");
  EXPECT_EQ(count(AdEventKind::InterstitialClosed), 1);
  EXPECT_FALSE(ads.full_screen());
  EXPECT_EQ(game_presses, 0);
}

TEST_F(AdCardInput, TheCardsButtonsTakeClicks) {
  add_game_button();
  cover_with_rewarded();
  play(R"({"click": "ad_card"})");
  EXPECT_EQ(count(AdEventKind::RewardedClicked), 1);
  EXPECT_EQ(probe->touches, 0) << "the click's touch is the card's";
  play(R"({"click": "ad_close"})");
  EXPECT_EQ(count(AdEventKind::RewardedClosed), 1);
  EXPECT_EQ(game_presses, 0);
  EXPECT_EQ(probe->touches, 0);
}

// A finger put down on the card stays the card's until it lifts, even when the card goes first:
// the game never sees half a touch (a swipe that began on the ad, a tap on a level behind it).
TEST_F(AdCardInput, ATouchThatBeganOnTheCardStaysHiddenUntilItEnds) {
  cover_with_rewarded();
  h.touch_begin(5, {200, 200});
  h.step();
  ASSERT_TRUE(h.press_button("ad_close"));  // the card goes while the finger is down
  h.touch_move(5, {400, 300});
  h.step(3);
  ASSERT_FALSE(ads.full_screen());
  EXPECT_EQ(probe->touches, 0);
  h.touch_end(5);
  h.step(2);
  EXPECT_EQ(probe->touches, 0);
  h.touch_begin(6, {200, 200});
  h.step();
  EXPECT_EQ(probe->touches, 1) << "a new touch is the game's";
}

// The joystick held before the card rests under it and comes back after.
TEST_F(AdCardInput, AJoystickHeldBeforeTheCardRestsUnderIt) {
  h.input().set_joystick("Movement", {0, 1});
  h.step();
  ASSERT_TRUE(probe->joystick_moved);
  cover_with_rewarded();
  probe->reset();
  h.step(5);
  EXPECT_FALSE(probe->joystick_moved);
  ASSERT_TRUE(h.press_button("ad_close"));
  h.step(2);
  EXPECT_TRUE(probe->joystick_moved);
}

}  // namespace
}  // namespace hm
