/*
 * Simulates an ad network inside the game, with timers for loads, seeded draws for fills and
 * failures, and widgets for the ads themselves. A load request only stores a due time on the
 * network's own clock; update moves that clock, finishes loads that are due and advances the card
 * on screen, and what happens is posted as events. Interstitial and rewarded video share one
 * showing state, card timer and placement, so at most one of them is open at a time, while the
 * banner runs beside them. All three live in one overlay that is built when first needed. The work
 * depends on update being called regularly: without it no load finishes and no reward is paid.
 */
#include "platform/desktop/desktop_ad_network.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/card_widgets.hpp"
#include "platform/desktop/device_info.hpp"
#include "platform/input/input.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

// What our ads promote: our own levels, by the names the players know them.
struct Promotion {
  const char* title;
  const char* line;
  Color colour;  // the strip's and the card's; white text reads on every one
};
constexpr std::array<Promotion, 5> kPromotions{{
    {"Frost Hollow", "Slide through the ice maze before the ghosts wake", {0.13f, 0.38f, 0.62f, 1}},
    {"Lantern Night", "Find the exit by lantern light", {0.20f, 0.16f, 0.42f, 1}},
    {"Crystal Heart", "Reach the heart of the crystal maze", {0.42f, 0.18f, 0.52f, 1}},
    {"Ember Peak", "Race the volcano maze on burning stone", {0.62f, 0.22f, 0.12f, 1}},
    {"Rain Garden", "Run the wet hedges under the storm", {0.12f, 0.42f, 0.30f, 1}},
}};

constexpr Color kBadgeColour{1.0f, 0.84f, 0.2f, 1};
constexpr Color kInk{0.07f, 0.08f, 0.14f, 1};
constexpr Color kBackdrop{0.02f, 0.03f, 0.07f, 1};  // opaque: nothing of the game shows through
constexpr int kOverlaySortOrder = 100;  // over every interface of the game, the loading screen too
constexpr Color kReplayArea{0.10f, 0.12f, 0.20f, 1};
constexpr int kTrailDots = 24;             // behind the runner, fading
constexpr double kTrailSeconds = 2.5;      // of the run's game time the trail covers

// Whole seconds are rounded down and negative times count as zero, so 75.9 gives "1:15" and 5
// gives "0:05".
std::string clock_text(double seconds) {
  const int whole = static_cast<int>(std::floor(std::max(0.0, seconds)));
  const int s = whole % 60;
  return std::to_string(whole / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

// The clips the card can play: a picture with pixels and a track of at least two points, each
// point inside the picture (a point outside, or not a number, is put back on its edge).
std::vector<AdReplayClip> playable(std::vector<AdReplayClip> clips) {
  std::vector<AdReplayClip> out;
  for (AdReplayClip& clip : clips) {
    // Four bytes per pixel are required, so a 100 by 50 picture must bring exactly 20000 bytes.
    // The cast to size_t comes before the multiplication, which keeps the product out of int range
    // limits.
    const bool picture = clip.picture.width > 0 && clip.picture.height > 0 &&
                         clip.picture.pixels.size() == static_cast<std::size_t>(clip.picture.width) * static_cast<std::size_t>(clip.picture.height) * 4;
    // Two points are the least that play_replay can interpolate between. A rejected clip leaves no
    // gap, so the indices of the clips kept still run from 0 upwards.
    if (!picture || clip.track.size() < 2) {
      log::error("ad network: the replay \"" + clip.title + "\" has " + (picture ? "fewer than two track points" : "no picture") +
                 "; the rewarded card leaves it out");
      continue;
    }
    // A coordinate that is not finite becomes 0.5, the middle of the picture. The test is needed
    // because clamp compares only, and a NaN would pass through it unchanged.
    for (Vec2& p : clip.track) {
      p.x = std::isfinite(p.x) ? std::clamp(p.x, 0.0f, 1.0f) : 0.5f;
      p.y = std::isfinite(p.y) ? std::clamp(p.y, 0.0f, 1.0f) : 0.5f;
    }
    // Zero stands for an unknown length from here on; play_replay tests for it before dividing by
    // the clip's seconds. The negated comparison catches NaN as well as negative values.
    if (!(clip.seconds > 0) || !std::isfinite(clip.seconds)) clip.seconds = 0;
    out.push_back(std::move(clip));
  }
  return out;
}

// A SplitMix64 step. It works on unsigned 64-bit integers, where overflow wraps by definition, so
// the same input gives the same result on every machine, and different inputs never share an
// output.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// What one request draws, in [0, 1): from the seed, the unit, what is decided and the request's
// number for that unit, so one unit's fills do not depend on how often the others were asked.
double draw(std::uint64_t seed, AdUnit unit, int purpose, std::uint64_t n) {
  // The unit is multiplied by 8 to leave room for the purpose, which must stay below 8 or two
  // units could share a sequence. The purposes in use are 0 for fills and 1 for failed shows.
  const std::uint64_t h = mix(mix(mix(seed) ^ (static_cast<std::uint64_t>(unit) * 8 + static_cast<std::uint64_t>(purpose))) ^ n);
  // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The result
  // never reaches 1, so a rate of 1 succeeds on every draw and a rate of 0 on none.
  return static_cast<double>(h >> 11) * 0x1.0p-53;
}

// Brings a rate to the nearer end of its range and logs the change: 1.5 becomes 1, -0.2 becomes 0,
// and NaN, which fails both comparisons, becomes 0 too.
double rate_setting(double value, const char* key) {
  if (!(value >= 0 && value <= 1)) {  // NaN too
    const double fixed = value > 1 ? 1 : 0;
    log::error(std::string("ad network: ") + key + " = " + std::to_string(value) + " is not between 0 and 1; using " +
               std::to_string(static_cast<int>(fixed)));
    return fixed;
  }
  return value;
}

// The yellow "Ad" label every part of an ad carries.
void badge(World& world, Object& parent, Vec2 anchor, Vec2 offset) {
  Object& o = placed(world, parent, "AdBadge", anchor, offset, {76, 44});
  image_on(o, kBadgeColour, 10);
  Object& caption = filling(world, o, "AdBadgeText");
  text_on(caption, "Ad", 30, kInk);
}

// Keeps a small state for each ad unit and handles to the widgets it fills in. The handles are
// checked before use, because the objects belong to the World and can be gone before the network
// is.
class DesktopAdNetwork : public AdNetworkBackend {
public:
  DesktopAdNetwork(World& world, AdNetworkSettings settings, std::vector<AdReplayClip> replays)
      : world_(world), settings_(std::move(settings)), replays_(playable(std::move(replays))) {
    settings_.fill_banner = rate_setting(settings_.fill_banner, "ads.fill.banner");
    settings_.fill_interstitial = rate_setting(settings_.fill_interstitial, "ads.fill.interstitial");
    settings_.fill_rewarded = rate_setting(settings_.fill_rewarded, "ads.fill.rewarded");
    settings_.failure_rate = rate_setting(settings_.failure_rate, "ads.failure_rate");
    // A NaN or infinite delay would give a due time that the clock never reaches, so the load
    // would stay pending for good. Zero is allowed and means the load finishes at the next update
    // that is not paused.
    if (!(settings_.load_seconds >= 0) || std::isinf(settings_.load_seconds)) {
      log::error("ad network: ads.load_seconds = " + std::to_string(settings_.load_seconds) +
                 " is not a number of seconds; using 0.5");
      settings_.load_seconds = 0.5;
    }
    // A value from the settings takes precedence over what the machine reports. Both texts are
    // settled once here, so later queries give the same answer for the life of the network.
    device_model_ = settings_.device_model.empty() ? read_device_model() : settings_.device_model;
    os_description_ = settings_.os_description.empty() ? machine_os_description() : settings_.os_description;
  }

  ~DesktopAdNetwork() override {
    // The overlay's buttons call this network; it goes with it. (When the World itself is being
    // torn down the objects are still there and simply go with it.)
    if (Object* overlay = overlay_.get()) overlay->destroy();
  }

  // A bad key is refused before anything changes, so an earlier accepted key stays in force. Of
  // the units only the rewarded video begins to load here; the banner and the interstitial wait
  // for their own load calls.
  bool init(const std::string& app_key, AdUnit unit, std::string& error) override {
    if (!valid_ad_app_key(app_key)) {
      error = "the application key \"" + printable(app_key) +
              "\" (setting ads.app_key) is not 8 lowercase hexadecimal digits";
      return false;
    }
    app_key_ = app_key;
    if (unit == AdUnit::RewardedVideo) {
      rewarded_.started = true;
      request_rewarded(0);
    }
    return true;
  }

  void set_consent(bool consent) override { consent_ = consent; }
  void set_metadata(const std::string& key, const std::string& value) override {
    if (key == "do_not_sell") do_not_sell_ = value;
  }

  std::vector<std::string> validate_integration() override {
    std::vector<std::string> out;
    out.push_back(app_key_.empty() ? "no unit initialised yet" : "application key " + app_key_ + " accepted");
    out.push_back(std::string("consent: ") + (consent_ ? (*consent_ ? "given" : "refused") : "not set"));
    out.push_back("do_not_sell: " + (do_not_sell_.empty() ? std::string("not set") : do_not_sell_));
    std::ostringstream fills;
    fills << "fill banner " << settings_.fill_banner << ", interstitial " << settings_.fill_interstitial
          << ", rewarded " << settings_.fill_rewarded << "; failure rate " << settings_.failure_rate << "; loads take "
          << settings_.load_seconds << " s; seed " << settings_.seed;
    out.push_back(fills.str());
    out.push_back("device \"" + device_model_ + "\", system \"" + os_description_ + "\"");
    return out;
  }

  void set_adapters_debug(bool on) override { debug_ = on; }

  // ---------------------------------------------------------------- banner

  void load_banner(BannerSize size, BannerPosition position) override {
    // Size and position are only stored here and take effect when the load finishes. A banner
    // already on screen stays as it is meanwhile, and stays on if the new load finds no fill. A
    // second call before the due time restarts the wait.
    banner_.size = size;
    banner_.position = position;
    banner_.loading = true;
    banner_.due = now_ + settings_.load_seconds;
  }
  void show_banner() override {
    banner_.hidden = false;
    refresh_banner();
  }
  void hide_banner() override {
    banner_.hidden = true;
    refresh_banner();
  }
  // Clearing the loading flag also cancels a load in progress, so no event follows for it. The
  // strip object is kept, switched off, for the next banner.
  void destroy_banner() override {
    banner_.loaded = false;
    banner_.loading = false;
    refresh_banner();
  }
  bool banner_on_screen() const override { return banner_.loaded && !banner_.hidden; }

  // ---------------------------------------------------------------- interstitial

  bool interstitial_ready() const override { return interstitial_.ready; }
  void load_interstitial() override {
    // A repeated call neither restarts the wait nor uses up a draw, and posts no event.
    if (interstitial_.ready || interstitial_.loading) return;
    interstitial_.loading = true;
    interstitial_.due = now_ + settings_.load_seconds;
  }
  void show_interstitial(const std::string& placement) override {
    // The busy check comes first, so a request made while another ad is open leaves the loaded
    // interstitial untouched.
    if (showing_ != Showing::None) return post({AdEventKind::InterstitialShowFailed, placement, false, "another ad is showing"});
    if (!interstitial_.ready) return post({AdEventKind::InterstitialShowFailed, placement, false, "no interstitial is ready"});
    // The interstitial is spent before the failure draw, so a failed show uses it up as well and
    // load_interstitial must be called again.
    interstitial_.ready = false;
    if (show_fails(AdUnit::Interstitial)) {
      return post({AdEventKind::InterstitialShowFailed, placement, false, "the interstitial could not be shown"});
    }
    open_card(Showing::Interstitial, placement);
    post({AdEventKind::InterstitialOpened, placement, false, {}});
    post({AdEventKind::InterstitialShowSucceeded, placement, false, {}});
  }

  // ---------------------------------------------------------------- rewarded

  bool rewarded_available() const override { return rewarded_.available; }
  void show_rewarded(const std::string& placement) override {
    if (showing_ != Showing::None) return post({AdEventKind::RewardedShowFailed, placement, false, "another ad is showing"});
    if (!rewarded_.available) return post({AdEventKind::RewardedShowFailed, placement, false, "no video is available"});
    // The draw comes before the video is marked as used, so after a failed show it is still
    // available and can be asked for again.
    if (show_fails(AdUnit::RewardedVideo)) {
      return post({AdEventKind::RewardedShowFailed, placement, false, "the video could not be shown"});
    }
    // Availability drops before the card opens, so the change is posted ahead of the opened and
    // started events. The next request goes out when this card ends or is closed.
    set_available(false);
    open_card(Showing::Rewarded, placement);
    post({AdEventKind::RewardedOpened, placement, false, {}});
    post({AdEventKind::RewardedStarted, placement, false, {}});
  }

  std::optional<AdUnit> full_screen() const override {
    if (showing_ == Showing::Interstitial) return AdUnit::Interstitial;
    if (showing_ == Showing::Rewarded) return AdUnit::RewardedVideo;
    return std::nullopt;
  }
  void set_app_paused(bool paused) override { paused_ = paused; }

  void update(double unscaled_delta) override {
    // The clock stands still while paused, so pending loads and the running countdown resume where
    // they stopped instead of jumping ahead by the time spent away.
    if (paused_) return;
    now_ += unscaled_delta;
    // Each load finishes at most once per call, however large the delta. A retry requested on the
    // way is timed from the clock already moved, so it waits for a later update.
    if (banner_.loading && now_ >= banner_.due) finish_banner_load();
    if (interstitial_.loading && now_ >= interstitial_.due) finish_interstitial_load();
    if (rewarded_.loading && now_ >= rewarded_.due) finish_rewarded_load();
    if (showing_ != Showing::None) {
      card_time_ += unscaled_delta;
      advance_card();
    }
  }

  std::string device_model() const override { return device_model_; }
  std::string os_description() const override { return os_description_; }

private:
  enum class Showing { None, Interstitial, Rewarded };

  // Makes a rejected key fit for an error message: at most 64 bytes of it, with control characters
  // such as line breaks replaced by question marks.
  static std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text.substr(0, 64)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out;
  }

  bool filled(AdUnit unit, double fill) {
    // The counter moves on with each request, filled or not, so a retry gets a fresh draw. With
    // the same seed the third request for a unit has the same outcome in every run.
    const double d = draw(settings_.seed, unit, 0, requests_[static_cast<std::size_t>(unit)]++);
    const bool yes = d < fill;
    if (debug_) log::info(std::string("ad network debug: ") + ad_unit_name(unit) + (yes ? " filled" : " not filled"));
    return yes;
  }
  // Counts shows apart from requests and draws under its own purpose, so changing the failure rate
  // does not alter which loads are filled.
  bool show_fails(AdUnit unit) {
    return draw(settings_.seed, unit, 1, shows_[static_cast<std::size_t>(unit)]++) < settings_.failure_rate;
  }

  void finish_banner_load() {
    banner_.loading = false;
    if (!filled(AdUnit::Banner, settings_.fill_banner)) {
      post({AdEventKind::BannerLoadFailed, {}, false, "no fill"});
      return;
    }
    banner_.loaded = true;
    banner_.hidden = false;  // a banner is displayed as soon as it has loaded
    // Banners and cards take their promotions from one shared counter, so successive ads differ
    // whatever their kind; after five the list starts again.
    banner_.promotion = promotion_count_++ % kPromotions.size();
    ensure_overlay();
    const Promotion& p = kPromotions[banner_.promotion];
    if (auto* t = banner_title_.get()) t->text = p.title;
    if (auto* t = banner_line_.get()) t->text = std::string(p.line) + " - in Hedra Maze";
    if (Object* strip = banner_.strip.get()) {
      if (auto* image = strip->get<Image>()) image->color = p.colour;
      if (auto* layout = strip->get<RectLayout>()) {
        // Anchor and pivot take the same vertical value, 1 for the top and 0 for the bottom, so
        // the strip grows inwards from its screen edge and neither height pushes it off the
        // screen.
        const bool top = banner_.position == BannerPosition::Top;
        const float height = banner_.size == BannerSize::Large ? 144.0f : 88.0f;
        layout->anchor_min = {0, top ? 1.0f : 0.0f};
        layout->anchor_max = {1, top ? 1.0f : 0.0f};
        layout->pivot = {0.5f, top ? 1.0f : 0.0f};
        layout->size = {0, height};
      }
    }
    refresh_banner();
    post({AdEventKind::BannerLoaded, {}, false, {}});
  }

  void finish_interstitial_load() {
    interstitial_.loading = false;
    if (!filled(AdUnit::Interstitial, settings_.fill_interstitial)) {
      post({AdEventKind::InterstitialLoadFailed, {}, false, "no fill"});
      return;
    }
    interstitial_.ready = true;
    post({AdEventKind::InterstitialReady, {}, false, {}});
  }

  // Sets the due time from the present clock, replacing that of a request still pending. A retry
  // therefore waits the retry pause and the usual load time together.
  void request_rewarded(double after) {
    rewarded_.loading = true;
    rewarded_.due = now_ + after + settings_.load_seconds;
  }

  void finish_rewarded_load() {
    rewarded_.loading = false;
    if (!filled(AdUnit::RewardedVideo, settings_.fill_rewarded)) {
      // With no fill at all there is nothing to wait for; otherwise ask again in a while.
      if (settings_.fill_rewarded > 0) request_rewarded(kRewardedRetrySeconds);
      return;
    }
    set_available(true);
  }

  void set_available(bool available) {
    // An event goes out only on a real change, so repeated calls with the same value stay silent.
    if (rewarded_.available == available) return;
    rewarded_.available = available;
    post({AdEventKind::RewardedAvailabilityChanged, {}, available, {}});
  }

  void refresh_banner() {
    // Before the first banner has loaded there is nothing to show or hide, so an early show or
    // hide call only records its wish and does not build the overlay.
    if (!banner_.loaded && !banner_.strip) return;
    ensure_overlay();
    if (Object* strip = banner_.strip.get()) strip->set_active(banner_on_screen());
  }

  // ---------------------------------------------------------------- the cards

  void open_card(Showing what, const std::string& placement) {
    ensure_overlay();
    showing_ = what;
    placement_ = placement;
    card_time_ = 0;
    const Promotion& p = kPromotions[promotion_count_++ % kPromotions.size()];
    if (what == Showing::Interstitial) {
      if (auto* t = inter_title_.get()) t->text = p.title;
      if (auto* t = inter_line_.get()) t->text = p.line;
      if (auto* image = inter_card_image_.get()) image->color = p.colour;
    } else {
      show_replay(p);
    }
    if (Object* card = card_of(what)) card->set_active(true);
    // Runs once at time zero so the first frame is already right. Without it an interstitial would
    // open with the close button left on from the last show, and a video with an old countdown and
    // runner position.
    advance_card();
  }

  Object* card_of(Showing what) const {
    return what == Showing::Interstitial ? interstitial_card_.get() : what == Showing::Rewarded ? rewarded_card_.get() : nullptr;
  }

  void close_card() {
    // The card is looked up through showing_, so it has to be switched off before that is reset to
    // None.
    if (Object* card = card_of(showing_)) card->set_active(false);
    showing_ = Showing::None;
  }

  void advance_card() {
    if (showing_ == Showing::Interstitial) {
      const double left = kInterstitialCloseAfter - card_time_;
      if (Object* close = inter_close_.get()) close->set_active(left <= 0);
      if (auto* hint = inter_hint_.get()) {
        // Rounding up keeps the text from reading 0 while time remains: with 1.2 seconds left it
        // says 2 s, and it goes blank just as the button appears.
        hint->text = left > 0 ? "You can close this ad in " + std::to_string(static_cast<int>(std::ceil(left))) + " s" : "";
      }
    } else if (showing_ == Showing::Rewarded) {
      if (card_time_ >= kRewardedSeconds) {
        // The copy ties all three events to this show, whatever placement_ holds later. The card
        // is closed before they are posted, so full_screen already reports none, and the reward
        // comes before the closing event.
        const std::string placement = placement_;
        close_card();
        post({AdEventKind::RewardedEnded, placement, false, {}});
        post({AdEventKind::RewardedRewarded, placement, false, {}});
        post({AdEventKind::RewardedClosed, placement, false, {}});
        request_rewarded(0);
        return;
      }
      const double left = kRewardedSeconds - card_time_;
      if (auto* t = countdown_.get()) t->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
      const double share = std::clamp(card_time_ / kRewardedSeconds, 0.0, 1.0);
      // The fill's right anchor is the share itself, so after a quarter of the time the bar covers
      // a quarter of its track at any window size.
      if (auto* bar = progress_fill_.get()) bar->anchor_max = {static_cast<float>(share), 1};
      if (clip_) play_replay(share);
    }
  }

  // ---------------------------------------------------------------- the replay

  // The next clip in turn, or the bar alone when there is none.
  void show_replay(const Promotion& p) {
    // Clips take turns on a counter of their own. The pointer stays valid because replays_ is
    // filled in the constructor and not resized afterwards.
    clip_ = replays_.empty() ? nullptr : &replays_[replay_count_++ % replays_.size()];
    // The position in the vector names the clip's texture, which ensure_overlay registered under
    // the same number.
    const std::size_t index = clip_ ? static_cast<std::size_t>(clip_ - replays_.data()) : 0;
    if (Object* view = replay_view_.get()) view->set_active(clip_ != nullptr);
    auto* title = replay_title_.get();
    auto* title_layout = title ? title->object().get<RectLayout>() : nullptr;
    auto* track = progress_track_.get();
    if (!clip_) {
      // Sets every property the other layout changes, since the same title and track objects serve
      // both and would otherwise keep their earlier look.
      if (title) {
        title->text = std::string(p.title) + " - a level run";
        title->font_size = 48;
        title->align = TextAlign::Center;
      }
      set_layout(title_layout, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {840, 70});
      set_layout(track, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {760, 28});
      return;
    }
    // A title over the top left, the run's clock at the top right, the bar a thin time line
    // along the bottom and the maze between them.
    if (title) {
      title->text = clip_->title;
      title->font_size = 30;
      title->align = TextAlign::Left;
    }
    set_layout(title_layout, {0, 1}, {0, 1}, {0, 1}, {28, -12}, {620, 44});
    // Stretched between the left and right edges with a negative width, the bar leaves a margin of
    // 56 units in all, 28 on either side, in line with the title's inset.
    set_layout(track, {0, 0}, {1, 0}, {0.5f, 0}, {0, 18}, {-56, 10});
    if (auto* image = replay_maze_.get()) image->sprite = "ad_replay_" + std::to_string(index);
  }

  static void set_layout(RectLayout* layout, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 offset, Vec2 size) {
    // Callers pass the result of a lookup straight in, so a missing layout is accepted and
    // ignored.
    if (!layout) return;
    layout->anchor_min = anchor_min;
    layout->anchor_max = anchor_max;
    layout->pivot = pivot;
    layout->offset = offset;
    layout->size = size;
  }

  // The runner where the run was at `share` of it, with its trail, over the maze fitted whole
  // into the stage with its own shape.
  void play_replay(double share) {
    const AdReplayClip& clip = *clip_;
    Object* stage = replay_stage_.get();
    Object* overlay = overlay_.get();
    auto* maze_layout = replay_maze_ ? replay_maze_->object().get<RectLayout>() : nullptr;
    if (!stage || !overlay || !maze_layout) return;
    // The canvas is measured again on each call, so the maze is refitted when the window changes
    // size during the video.
    const Rect canvas = overlay->get<Canvas>()->scaler.canvas_rect(input(world_).screen_size);
    const Rect room = layout_rect(*stage, canvas);
    const float aspect = static_cast<float>(clip.picture.width) / static_cast<float>(clip.picture.height);
    // Takes the smaller of the room's width and the width its height allows: a square picture in a
    // room of 1000 by 500 becomes 500 by 500. The lower bound of 1 keeps the size positive when
    // the room has collapsed.
    const float width = std::max(1.0f, std::min(room.width, room.height * aspect));
    maze_layout->size = {width, width / aspect};
    const float cell = width / static_cast<float>(clip.picture.width);

    const double last = static_cast<double>(clip.track.size() - 1);
    // Points are taken as evenly spaced over the run. With 5 points and a share of 0.6 this is
    // 2.4, which lies four tenths of the way from point 2 to point 3.
    const double at = share * last;
    auto point = [&](double f) {
      // Trail dots ask for positions before the start, and a negative number must not be converted
      // to an unsigned index. At the very end the second index stops at the last point, so nothing
      // is read past the track.
      const double clamped = std::clamp(f, 0.0, last);
      const std::size_t i = static_cast<std::size_t>(std::floor(clamped));
      const std::size_t j = std::min(i + 1, clip.track.size() - 1);
      const float t = static_cast<float>(clamped - static_cast<double>(i));
      return clip.track[i] * (1 - t) + clip.track[j] * t;
    };
    // Sized at 1.8 picture pixels but held between 24 and 40 units, so the runner stays visible on
    // a large maze and does not swamp a small one: pixels 20 units wide give 36.
    const float runner = std::clamp(cell * 1.8f, 24.0f, 40.0f);
    if (auto* ring = replay_runner_.get()) {
      // The runner and the trail are children of the maze picture, so a track point from 0 to 1
      // serves directly as an anchor and needs no conversion to screen units.
      ring->anchor_min = ring->anchor_max = point(at);
      ring->size = {runner, runner};
    }
    // The spacing of the dots in track points. For a run of 50 seconds with 481 points it is 2.5 /
    // 50 * 480 / 24 = 1, so the last dot lies 24 points, or 2.5 seconds, behind. A clip of unknown
    // length uses half a point.
    const double step = clip.seconds > 0 ? kTrailSeconds / clip.seconds * last / kTrailDots : 0.5;
    for (std::size_t k = 0; k < replay_trail_.size(); ++k) {
      auto* dot = replay_trail_[k].get();
      if (!dot) continue;
      const double f = at - static_cast<double>(k + 1) * step;
      // Dots that would lie before the start are hidden, so the trail grows out of the first point
      // instead of piling up on it.
      dot->object().set_active(f >= 0);
      // Runs from 1 at the dot nearest the runner to 1/24 at the last. Opacity falls with it from
      // 0.85 to about 0.18, and a runner of 40 units has dots from 26 down to about 11.
      const float fade = 1 - static_cast<float>(k) / kTrailDots;
      dot->anchor_min = dot->anchor_max = point(f);
      const float size = std::max(5.0f, runner * (0.25f + 0.4f * fade));
      dot->size = {size, size};
      if (auto* image = dot->object().get<Image>()) {
        image->color = {1.0f, 0.9f, 0.45f, 0.15f + 0.7f * fade};
        image->corner_radius = size / 2;
      }
    }
    if (auto* t = replay_clock_.get()) {
      // How much faster than the run the card plays it, to a tenth: "x6.9 speed".
      const double speed = std::round(clip.seconds / kRewardedSeconds * 10) / 10;
      char factor[32];
      // The %g format drops a trailing zero, so a factor of seven reads x7 and not x7.0.
      std::snprintf(factor, sizeof factor, "%g", speed);
      // Both times are in the run's own seconds, not the card's, so the clock moves faster than
      // real time when a long run is squeezed into the video. The factor is left out unless it is
      // above 1.
      t->text = clock_text(share * clip.seconds) + " / " + clock_text(clip.seconds) +
                (speed > 1 ? std::string("   x") + factor + " speed" : "");
    }
  }

  // The close button: the interstitial closes; the video closes without its reward.
  void close_pressed() {
    if (showing_ == Showing::Interstitial) {
      if (card_time_ < kInterstitialCloseAfter) return;  // the button is not there yet
      const std::string placement = placement_;
      close_card();
      post({AdEventKind::InterstitialClosed, placement, false, {}});
    } else if (showing_ == Showing::Rewarded) {
      const std::string placement = placement_;
      close_card();
      post({AdEventKind::RewardedClosed, placement, false, {}});
      // The rewarded video asks for its successor by itself, both here and after a full viewing.
      // The interstitial branch does not; there the next load is up to the caller.
      request_rewarded(0);
    }
  }

  // A press only reports the click. The card stays open and its timer runs on, so clicking neither
  // shortens the wait nor costs the reward.
  void card_pressed() {
    if (showing_ == Showing::Interstitial) post({AdEventKind::InterstitialClicked, placement_, false, {}});
    if (showing_ == Showing::Rewarded) post({AdEventKind::RewardedClicked, placement_, false, {}});
  }

  // Wraps a method for use as a button callback, tied to alive_, because the buttons are objects
  // of the World and have a lifetime of their own.
  std::function<void()> bound(void (DesktopAdNetwork::*action)()) { return bound_while(this, alive_, action); }
  void banner_pressed() { post({AdEventKind::BannerClicked, {}, false, {}}); }

  // A full-screen part: a dark backdrop that keeps taps from the game below, with the card.
  Object& full_screen(Object& overlay, const char* name) {
    Object& o = backdrop(world_, overlay, name, kBackdrop, "ad_backdrop");
    o.set_active(false);
    return o;
  }

  // Shared by both cards. The two buttons call the same method, which tells them apart by
  // showing_, so that state must be right whenever a card is active.
  Object& close_button(Object& parent, const char* caption, float width) {
    Object& o = placed(world_, parent, "ad_close", {1, 1}, {-28, -28}, {width, 76});
    image_on(o, {0.92f, 0.93f, 0.96f, 1}, 20);
    button_on(o, "ad_close", bound(&DesktopAdNetwork::close_pressed), true);
    text_on(filling(world_, o, "Caption"), caption, 30, kInk);
    return o;
  }

  void ensure_overlay() {
    // Building happens once while the overlay exists, so callers may call this freely before they
    // touch a widget.
    if (overlay_) return;
    Object& overlay = overlay_canvas(world_, "AdOverlay", kOverlaySortOrder);
    overlay_ = Ref<Object>(&overlay);

    // The banner strip.
    Object& strip = widget(world_, overlay, "ad_banner", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 88});
    image_on(strip, kPromotions[0].colour);
    button_on(strip, "ad_banner", bound(&DesktopAdNetwork::banner_pressed), false);
    badge(world_, strip, {0, 0.5f}, {60, 0});
    banner_title_ = Ref<Text>(&text_on(placed(world_, strip, "AdBannerTitle", {0, 0.5f}, {160, 16}, {1000, 44}), "", 34));
    banner_title_->align = TextAlign::Left;
    banner_line_ = Ref<Text>(&text_on(placed(world_, strip, "AdBannerLine", {0, 0.5f}, {160, -22}, {1080, 32}), "", 24,
                                      Color::white(), false));
    banner_line_->align = TextAlign::Left;
    // Each part starts switched off; refresh_banner and open_card turn them on, so building the
    // overlay for one ad does not reveal the others.
    strip.set_active(false);
    banner_.strip = Ref<Object>(&strip);

    // The interstitial.
    Object& inter = full_screen(overlay, "AdInterstitial");
    Object& card = placed(world_, inter, "ad_card", {0.5f, 0.5f}, {0, -10}, {860, 440});
    inter_card_image_ = Ref<Image>(&image_on(card, kPromotions[0].colour, 28));
    button_on(card, "ad_card", bound(&DesktopAdNetwork::card_pressed), false);
    badge(world_, card, {0, 1}, {62, -46});
    text_on(placed(world_, card, "AdFrom", {0.5f, 1}, {0, -50}, {600, 40}), "A level of Hedra Maze", 28);
    inter_title_ = Ref<Text>(&text_on(placed(world_, card, "AdTitle", {0.5f, 0.5f}, {0, 40}, {800, 90}), "", 72));
    inter_line_ = Ref<Text>(&text_on(placed(world_, card, "AdLine", {0.5f, 0.5f}, {0, -40}, {800, 50}), "", 34,
                                     Color::white(), false));
    text_on(placed(world_, card, "AdPlay", {0.5f, 0}, {0, 60}, {700, 44}), "Play it now from the menu", 30, kBadgeColour);
    inter_hint_ = Ref<Text>(&text_on(placed(world_, inter, "AdCloseHint", {1, 1}, {-170, -60}, {320, 40}), "", 26));
    inter_close_ = Ref<Object>(&close_button(inter, "Close", 160));
    interstitial_card_ = Ref<Object>(&inter);

    // The rewarded video.
    Object& video = full_screen(overlay, "AdRewarded");
    badge(world_, video, {0, 1}, {70, -54});
    text_on(placed(world_, video, "AdTitle", {0.5f, 1}, {0, -108}, {700, 50}), "Watch to the end for your reward", 36);
    // A level run plays here: between the title and the countdown, across most of the width,
    // so it keeps its room on a small window. Without a clip, the name of a level and a bar.
    Object& replay = widget(world_, video, "AdReplay", {0.06f, 0}, {0.94f, 1}, {0.5f, 0.5f}, {0, -15}, {0, -290});
    // The anchors at 0.06 and 0.94 give the replay 88 percent of the width. The area is a button
    // as well, so pressing the running video counts as a click on the ad.
    image_on(replay, kReplayArea, 24);
    button_on(replay, "ad_card", bound(&DesktopAdNetwork::card_pressed), false);
    Object& view = filling(world_, replay, "AdReplayView");
    Object& stage = widget(world_, view, "AdReplayStage", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -12}, {-56, -100});
    replay_stage_ = Ref<Object>(&stage);
    Object& maze = placed(world_, stage, "AdReplayMaze", {0.5f, 0.5f}, {0, 0}, {100, 100});
    replay_maze_ = Ref<Image>(&image_on(maze, Color::white(), 6));
    // The dots are made once and then moved and recoloured by play_replay, which avoids creating
    // objects during the video. Their order matters: the first is the one closest to the runner.
    for (int k = 0; k < kTrailDots; ++k) {
      Object& dot = placed(world_, maze, "AdReplayTrail", {0, 0}, {0, 0}, {8, 8});
      image_on(dot, kBadgeColour, 4);
      replay_trail_.push_back(Ref<RectLayout>(dot.get<RectLayout>()));
    }
    // The runner: a yellow disc in a dark ring, so it reads on light walls and dark floors.
    Object& ring = placed(world_, maze, "AdReplayRunner", {0, 0}, {0, 0}, {24, 24});
    image_on(ring, kInk, 100);
    image_on(widget(world_, ring, "AdReplayRunnerDot", {0.18f, 0.18f}, {0.82f, 0.82f}, {0.5f, 0.5f}, {0, 0}, {0, 0}), kBadgeColour, 100);
    replay_runner_ = Ref<RectLayout>(ring.get<RectLayout>());
    auto& clock = text_on(placed(world_, view, "AdReplayClock", {1, 1}, {-28, -12}, {420, 44}), "", 28, kBadgeColour, false);
    clock.align = TextAlign::Right;
    // The pivot moves to the top right corner so that the offset counts from that corner and the
    // right-aligned clock ends 28 units from the edge.
    clock.object().get<RectLayout>()->pivot = {1, 1};
    replay_clock_ = Ref<Text>(&clock);
    view.set_active(false);
    replay_view_ = Ref<Object>(&view);
    // Pictures are registered under the names show_replay builds from the clip's index; both
    // places must use the same scheme or the maze finds no picture.
    for (std::size_t i = 0; i < replays_.size(); ++i) textures(world_).add("ad_replay_" + std::to_string(i), replays_[i].picture);
    replay_title_ = Ref<Text>(&text_on(placed(world_, replay, "AdReplayTitle", {0.5f, 0.5f}, {0, 60}, {840, 70}), "", 48));
    Object& track = placed(world_, replay, "AdProgress", {0.5f, 0.5f}, {0, -60}, {760, 28});
    image_on(track, {0.25f, 0.28f, 0.38f, 1}, 14);
    progress_track_ = Ref<RectLayout>(track.get<RectLayout>());
    // Starts with both horizontal anchors at 0 and no width of its own, so the bar is empty until
    // advance_card moves the right anchor.
    Object& fill = widget(world_, track, "AdProgressFill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    image_on(fill, kBadgeColour, 14);
    progress_fill_ = Ref<RectLayout>(fill.get<RectLayout>());
    countdown_ = Ref<Text>(&text_on(placed(world_, video, "AdCountdown", {0.5f, 0}, {0, 60}, {600, 56}), "", 44, kBadgeColour));
    // Unlike the interstitial's button, this one can be pressed from the start; its caption warns
    // that the reward is lost.
    close_button(video, "Close (no reward)", 340);
    rewarded_card_ = Ref<Object>(&video);
  }

  World& world_;
  AdNetworkSettings settings_;
  std::string device_model_;
  std::string os_description_;
  std::string app_key_;
  // Empty until set_consent is first called, which lets the report tell "not set" from "refused".
  std::optional<bool> consent_;
  std::string do_not_sell_;
  bool debug_ = false;
  bool paused_ = false;
  // Seconds of update time not spent paused. Due times are measured on this clock and mean nothing
  // on any other.
  double now_ = 0;
  // Indexed by the AdUnit value, as is shows_, so the units must convert to 0, 1 and 2; a further
  // unit needs larger arrays.
  std::array<std::uint64_t, 3> requests_{};
  std::array<std::uint64_t, 3> shows_{};
  std::size_t promotion_count_ = 0;

  struct {
    bool loading = false, loaded = false, hidden = false;
    double due = 0;
    BannerSize size = BannerSize::Standard;
    BannerPosition position = BannerPosition::Bottom;
    std::size_t promotion = 0;
    Ref<Object> strip;
  } banner_;
  struct {
    bool loading = false, ready = false;
    double due = 0;
  } interstitial_;
  struct {
    bool started = false, loading = false, available = false;
    double due = 0;
  } rewarded_;

  Showing showing_ = Showing::None;
  std::string placement_;
  double card_time_ = 0;

  Ref<Object> overlay_;
  Ref<Text> banner_title_, banner_line_, inter_title_, inter_line_, inter_hint_, replay_title_, countdown_;
  Ref<Image> inter_card_image_;
  Ref<Object> inter_close_, interstitial_card_, rewarded_card_;
  Ref<RectLayout> progress_fill_, progress_track_;
  std::vector<AdReplayClip> replays_;
  const AdReplayClip* clip_ = nullptr;  // the one playing, while the rewarded card shows
  std::size_t replay_count_ = 0;
  Ref<Object> replay_view_, replay_stage_;
  Ref<Image> replay_maze_;
  std::vector<Ref<RectLayout>> replay_trail_;
  Ref<RectLayout> replay_runner_;
  Ref<Text> replay_clock_;
  // Only its lifetime matters, as nothing here reads the number. Being declared last, it is the
  // first member destroyed.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

// Copies the values as they stand; the network's constructor corrects the numbers and init checks
// the key it is given. The seed is not read from the settings and keeps its default unless the
// caller sets it.
AdNetworkSettings ad_network_settings(const Settings& settings) {
  AdNetworkSettings out;
  out.app_key = settings.text("ads.app_key");
  out.fill_banner = settings.number("ads.fill.banner");
  out.fill_interstitial = settings.number("ads.fill.interstitial");
  out.fill_rewarded = settings.number("ads.fill.rewarded");
  out.failure_rate = settings.number("ads.failure_rate");
  out.load_seconds = settings.number("ads.load_seconds");
  out.device_model = settings.text("ads.device_model");
  out.os_description = settings.text("ads.os_description");
  return out;
}

// The length is exact and capitals are refused: "0a1b2c3d" passes, "0A1B2C3D" and "0a1b2c3" do
// not.
bool valid_ad_app_key(const std::string& key) {
  return key.size() == 8 && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The caller owns the network, which keeps a reference to the World and must not be used after the
// World is gone. Settings and clips are taken by value and moved in, so a caller can hand over
// large pictures without a copy.
std::unique_ptr<AdNetworkBackend> make_desktop_ad_network(World& world, AdNetworkSettings settings,
                                                          std::vector<AdReplayClip> replays) {
  return std::make_unique<DesktopAdNetwork>(world, std::move(settings), std::move(replays));
}

}  // namespace hm
