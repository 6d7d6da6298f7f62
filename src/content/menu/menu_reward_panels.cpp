// The menu's reward panels, each a card over the dimmed menu on a canvas above the menu's own:
//
//   RewardCanvas
//     Panel_Congrats — all eight mazes have a best time: the 1000-point reward, the points total
//       (congrats_hedra_points), claim (congrats_claim_button) and close (congrats_close_button);
//       Congrats_effects, the celebration, shows after the claim until the panel closes
//     Panel_needmoregems — not enough points for an unlock: a video for 10 points
//       (Button_needmoregems_RV, shown while a video can be had) and OK (needmoregems_ok_button)
//     testOfferPanel — the one-time offer: the item's title (test_character_name), its picture
//       (one of the six test_offer_* objects), the video (testoffer_video_button) and No thanks
//       (testoffer_close_button)
//
// All start hidden; the scene controller opens and closes them.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "content/menu/menu_build.hpp"
#include "content/menu/menu_modal.hpp"
#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "flow/gui_controller.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/keyboard_target.hpp"

namespace content::menu {
namespace {

using game::GUIController;

constexpr hm::Color kGreenButton{0.15f, 0.7f, 0.35f, 0.97f};
constexpr hm::Color kVideoButton{0.9f, 0.55f, 0.1f, 0.97f};
constexpr hm::Color kGreyButton{0.35f, 0.38f, 0.48f, 0.97f};
constexpr hm::Color kSoftText{0.8f, 0.84f, 0.94f, 1};
constexpr hm::Color kPointsBlue{0.35f, 0.9f, 1.0f, 1};
// A hex escape in a literal takes in every hex digit after it, so keep a space or a sign such as <
// after these bytes when they are written inside longer text.
constexpr const char* kGemMark = "\xE2\x97\x86";

// Returns the text so that a caller can go on to set its alignment.
hm::Text& soft_label(hm::World& world, hm::Object& parent, const char* name, const Place& place, float size,
                     const char* text) {
  hm::Text& t = label(world, parent, name, place, size, text);
  t.color = kSoftText;
  return t;
}

// The claim button stays on the panel for the celebration after the claim, greyed and saying
// so, since a second press would give nothing.
class ClaimedGate : public hm::Component {
public:
  // Set by congratulations() just after the component is added; on_frame skips the caption while
  // it is null.
  hm::Text* caption = nullptr;
  void on_enable() override { on_frame(); }
  void on_frame() override {
    // Only the presence of the key counts, not its value. It is read each frame, so the button
    // changes by itself once the key is stored while the panel is open.
    const bool claimed = prefs().has_key("Congrats_onlyOnce");
    if (auto* button = object().get<hm::Button>()) button->interactable = !claimed;
    if (auto* image = object().get<hm::Image>()) image->color = claimed ? kGreyButton : kGreenButton;
    if (caption) {
      const char* text = claimed ? "CLAIMED!" : "CLAIM  <COLOR=YELLOW>1000 \xE2\x97\x86</COLOR>";
      // Assigned only when the words differ, so the text is not rewritten every frame.
      if (caption->text != text) caption->text = text;
    }
  }
};

// The celebration: a ring of gems and confetti bursting out of the card's middle and drifting
// down, with "+1000" rising, from the moment it is switched on. Scaled time.
class Celebration : public hm::Component {
public:
  // The "+1000" text, itself a child of this object. It is left out of the ring and moved on its
  // own below.
  hm::Object* rising = nullptr;
  // Starting from zero makes the burst play from the beginning each time the object is switched
  // on.
  void on_enable() override { elapsed_ = 0; }
  void on_frame() override {
    elapsed_ += time().delta;
    int i = 0;
    const int count = static_cast<int>(object().children().size());
    for (hm::Object* piece : object().children()) {
      if (piece == rising) continue;
      // The count includes the rising text, hence the minus one: 19 children give 18 pieces, 20
      // degrees apart. Without a rising child among them the first and last piece would share one
      // direction.
      const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count - 1);
      // Three speeds in turn, 260, 350 and 440, so the pieces spread into three rings instead of
      // one.
      const float speed = 260.0f + 90.0f * static_cast<float>(i % 3);
      const float t = elapsed_;
      // The distance covered by a speed that dies away exponentially: fast at first, then
      // levelling off at speed / 2.2, about 118 units for the slowest pieces and 200 for the
      // fastest. After one second the slowest are about 105 out.
      const float out = speed * (1 - std::exp(-2.2f * t)) / 2.2f;
      if (auto* layout = piece->get<hm::RectLayout>()) {
        // The position is worked out afresh from the elapsed time, so it does not depend on the
        // frame rate. The fall grows with the square of time: 40 units after one second, 160 after
        // two.
        layout->offset = {std::cos(angle) * out, std::sin(angle) * out - 40.0f * t * t};
      }
      // Above 1 at the start and clamped, so a piece stays fully visible for 0.7 s, then fades
      // until it is gone at 4.2 s. Confetti fades through its image and gems through their text.
      if (auto* image = piece->get<hm::Image>()) image->color.a = std::clamp(1.2f - t / 3.5f, 0.0f, 1.0f);
      if (auto* text = piece->get<hm::Text>()) text->color.a = std::clamp(1.2f - t / 3.5f, 0.0f, 1.0f);
      ++i;
    }
    // The text climbs from -190 to -106 in the first 1.2 s and then stays there.
    if (rising) {
      // Up from the claim button into the gap above it.
      if (auto* layout = rising->get<hm::RectLayout>()) layout->offset = {0, -190.0f + 70.0f * std::min(elapsed_, 1.2f)};
      // Fully visible for two seconds, gone after four.
      if (auto* text = rising->get<hm::Text>()) text->color.a = std::clamp(2.0f - elapsed_ / 2.0f, 0.0f, 1.0f);
    }
  }

private:
  float elapsed_ = 0;
};

// Builds the pieces that Celebration moves. They all start at the middle, since on_frame replaces
// their offsets, and the finished object is left switched off so that switching it on starts the
// burst.
hm::Object& celebration(hm::World& world, hm::Object& card) {
  hm::Object& effects = filling(world, card, "Congrats_effects");
  constexpr std::array<hm::Color, 5> kConfetti{{{1.0f, 0.82f, 0.2f, 1},
                                                {0.35f, 0.9f, 1.0f, 1},
                                                {1.0f, 0.35f, 0.45f, 1},
                                                {0.5f, 1.0f, 0.5f, 1},
                                                {1, 1, 1, 1}}};
  for (int i = 0; i < 18; ++i) {
    // Of the 18 pieces every third is a gem, six in all, and the other twelve are confetti.
    // Celebration tells no kinds apart; it goes through whatever children are here, so pieces can
    // be added or removed without changing it.
    if (i % 3 == 0) {
      hm::Text& gem = label(world, effects, "CongratsGem", {{0.5f, 0.5f}, {0, 0}, {48, 48}}, 40, kGemMark);
      gem.color = kPointsBlue;
    } else {
      auto& bit = widget(world, effects, "CongratsConfetti", {{0.5f, 0.5f}, {0, 0}, {i % 2 ? 16.0f : 22.0f, 10}}).add<hm::Image>();
      bit.color = kConfetti[static_cast<std::size_t>(i) % kConfetti.size()];
      bit.corner_radius = 3;
    }
  }
  hm::Text& plus = label(world, effects, "CongratsPlus", {{0.5f, 0.5f}, {0, -190}, {420, 70}}, 52,
                         "<COLOR=YELLOW>+1000 \xE2\x97\x86</COLOR>");
  effects.add<Celebration>().rising = &plus.object();
  effects.set_active(false);
  return effects;
}

// Builds the panel and hands the controller the three things it works with: the panel, the
// celebration and the points text.
void congratulations(hm::World& world, hm::Object& canvas, GUIController& gui) {
  hm::Object* card = nullptr;
  hm::Object& panel = modal(world, canvas, "Panel_Congrats", "CongratsCard", {640, 540}, &card);
  label(world, *card, "CongratsTitle", {{0.5f, 1}, {0, -28}, {480, 64}}, 40, "<COLOR=YELLOW>CONGRATULATIONS!</COLOR>");
  soft_label(world, *card, "CongratsMessage", {{0.5f, 1}, {0, -100}, {600, 80}}, 26,
             "A best time on all eight mazes!\nHere is your reward:");
  hm::Object& reward = widget(world, *card, "CongratsReward", {{0.5f, 1}, {0, -196}, {420, 110}});
  plate(reward, {0.04f, 0.06f, 0.13f, 0.7f}, 24);
  label(world, reward, "CongratsRewardPoints", {{0.5f, 0.5f}, {0, 0}, {400, 100}}, 76, "1000 <COLOR=#5CE6FF>\xE2\x97\x86</COLOR>")
      .color = {1.0f, 0.85f, 0.3f, 1};
  soft_label(world, *card, "CongratsTotalCaption", {{0.5f, 1}, {-90, -326}, {300, 44}}, 28, "Your hedra points:")
      .align = hm::TextAlign::Right;
  // The stored total is read once, while the menu is being built, with 0 if there is none. The
  // text does not follow later changes by itself, which is why it is handed to the controller
  // below.
  hm::Text& total = label(world, *card, "congrats_hedra_points", {{0.5f, 1}, {160, -326}, {160, 44}}, 34,
                          std::to_string(world.prefs().get_int("SaveTotalScore", 0)).c_str());
  total.color = kPointsBlue;
  total.align = hm::TextAlign::Left;

  hm::Button& claim = text_button(world, *card, "congrats_claim_button", {{0.5f, 0}, {0, 34}, {380, 96}}, "",
                                  "Congrats_Claim_Reward", call(gui, &GUIController::Congrats_Claim_Reward),
                                  {nullptr, kGreenButton, 40});
  claim.default_focus = true;
  // The gate writes the caption and sets the colour and whether the button can be pressed, so a
  // change to the look of this button belongs there: what is passed to text_button above is
  // overwritten.
  claim.object().add<ClaimedGate>().caption = claim.object().get_in_children<hm::Text>();
  text_button(world, *card, "congrats_close_button", {{1, 1}, {-14, -14}, {58, 58}}, "X", "Congrats_Exit_Panel",
              call(gui, &GUIController::Congrats_Exit_Panel), {nullptr, kGreyButton, 30});
  hm::Object& effects = celebration(world, *card);
  // modal() returns the panel active, and an active panel keeps the focus away from the rest of
  // the menu, so it has to be hidden before building ends. The celebration has its own switch and
  // stays off when the panel is opened.
  panel.set_active(false);
  gui.Panel_Congrats = &panel;
  gui.Congrats_effects = &effects;
  gui.congrats_hedra_points = &total;
}

// Builds the panel with its video button hidden separately, so opening the panel alone does not
// bring the button up; the controller gets a reference to each.
void need_more_points(hm::World& world, hm::Object& canvas, GUIController& gui) {
  hm::Object* card = nullptr;
  hm::Object& panel = modal(world, canvas, "Panel_needmoregems", "NeedMoreCard", {620, 460}, &card);
  label(world, *card, "NeedMoreTitle", {{0.5f, 1}, {0, -26}, {560, 64}}, 46, "<COLOR=YELLOW>NOT ENOUGH POINTS</COLOR>");
  label(world, *card, "NeedMoreGem", {{0.5f, 1}, {0, -96}, {120, 80}}, 70, kGemMark).color = kPointsBlue;
  soft_label(world, *card, "NeedMoreMessage", {{0.5f, 1}, {0, -190}, {580, 76}}, 25,
             "You need more hedra points for this.\nEarn them in the mazes, or watch a video.");
  hm::Object& video = text_button(world, *card, "Button_needmoregems_RV", {{0.5f, 0}, {-110, 36}, {320, 88}},
                                  "\xE2\x96\xB6 VIDEO  <COLOR=YELLOW>+10 \xE2\x97\x86</COLOR>", "NeedGems_button_Video_Ad",
                                  call(gui, &GUIController::NeedGems_button_Video_Ad), {nullptr, kVideoButton, 32})
                          .object();
  hm::Button& ok = text_button(world, *card, "needmoregems_ok_button", {{0.5f, 0}, {170, 36}, {200, 88}}, "OK",
                               "NeedGems_button_OK", call(gui, &GUIController::NeedGems_button_OK),
                               {nullptr, kGreenButton, 36});
  // OK takes the first focus because it is there whenever the panel is, while the video button may
  // be hidden.
  ok.default_focus = true;
  video.set_active(false);
  panel.set_active(false);
  gui.Panel_needmoregems = &panel;
  gui.Button_needmoregems_RV = &video;
}

void one_time_offer(hm::World& world, hm::Object& canvas, GUIController& gui) {
  hm::Object* card = nullptr;
  hm::Object& panel = modal(world, canvas, "testOfferPanel", "TestOfferCard", {660, 580}, &card);
  label(world, *card, "TestOfferHeading", {{0.5f, 1}, {0, -18}, {560, 40}}, 28, "<COLOR=YELLOW>ONE-TIME OFFER</COLOR>");
  // Empty here; the controller gets this text below, to name the item on offer.
  hm::Text& title = label(world, *card, "test_character_name", {{0.5f, 1}, {0, -58}, {620, 60}}, 44, "");

  hm::Object& frame = widget(world, *card, "TestOfferPicture", {{0.5f, 1}, {0, -124}, {236, 236}});
  struct Picture {
    const char* name;
    const char* sprite;
    // A pointer to the controller's member, so that one loop can create each picture and store it
    // in its own field.
    hm::Ref<hm::Object> GUIController::*field;
  };
  const Picture pictures[] = {
      {"test_offer_afromaz", asset::kOfferAfromaz, &GUIController::test_offer_afromaz},
      {"test_offer_baron", asset::kOfferBaron, &GUIController::test_offer_baron},
      {"test_offer_devil", asset::kOfferDevil, &GUIController::test_offer_devil},
      {"test_offer_officer", asset::kOfferOfficer, &GUIController::test_offer_officer},
      {"test_offer_superShield", asset::kOfferSuperShield, &GUIController::test_offer_superShield},
      {"test_offer_superSpeed", asset::kOfferSuperSpeed, &GUIController::test_offer_superSpeed},
  };
  // The pictures all fill the same frame on top of each other, so each starts hidden and only the
  // offered one should be switched on. A new item needs a row here and a matching field in the
  // controller.
  for (const Picture& p : pictures) {
    hm::Object& o = filling(world, frame, p.name);
    o.add<hm::Image>().sprite = p.sprite;
    o.set_active(false);
    // Reads as gui.*(p.field), since the plain dot binds tighter than the member pointer operator.
    gui.*p.field = &o;
  }
  soft_label(world, *card, "TestOfferMessage", {{0.5f, 1}, {0, -366}, {620, 70}}, 24,
             "Watch a video and run your next maze with it.\nYour own choice comes back afterwards.");

  hm::Button& video = text_button(world, *card, "testoffer_video_button", {{0.5f, 0}, {-110, 30}, {340, 90}},
                                  "\xE2\x96\xB6 WATCH VIDEO", "ShowRewardedAd_TestOffer_Button",
                                  call(gui, &GUIController::ShowRewardedAd_TestOffer_Button), {nullptr, kVideoButton, 32});
  video.default_focus = true;
  text_button(world, *card, "testoffer_close_button", {{0.5f, 0}, {190, 30}, {210, 90}}, "No thanks",
              "Exit_OneTime_Offer_Panel", call(gui, &GUIController::Exit_OneTime_Offer_Panel),
              {nullptr, kGreyButton, 32});
  panel.set_active(false);
  gui.testOfferPanel = &panel;
  gui.test_character_name = &title;
  gui.rewarded_unlocked = hm::clips(world).get(asset::kSfxRewardUnlocked);
}

}  // namespace

// The three panels share one canvas and so one sort order: above the rate panel's canvas at 2,
// below the privacy canvas at 6 and the splash at 60. The controller must already exist, as each
// builder binds its buttons to it and fills in its fields.
void build_reward_panels(hm::World& world, GUIController& gui) {
  hm::Object& canvas = world.create("RewardCanvas");
  canvas.add<hm::Canvas>().sort_order = 3;  // over the menu's own panels
  congratulations(world, canvas, gui);
  need_more_points(world, canvas, gui);
  one_time_offer(world, canvas, gui);
}

}  // namespace content::menu
