/*
 * Keeps a local player's scores and achievements and draws the cards for signing in and viewing
 * them. Reports are checked against the catalogue, then recorded in store_, or held in memory
 * while nobody is signed in and replayed by signed_in_as. Interactive sign-in requests wait in
 * waiting_ until the card's buttons reach finish_card, which answers them together. At most one
 * screen is open, named by screen_; open() and close() keep its panel and the screen cover in step
 * with it, and refresh() copies the store's current state into its widgets. The overlay is built
 * once, at the first open.
 */
#include "platform/desktop/desktop_game_services.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/card_widgets.hpp"
#include "platform/desktop/desktop_game_services_store.hpp"
#include "platform/services/user_data_folder.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/screen_cover.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

constexpr const char* kCoverOwner = "game_services";
constexpr int kOverlaySortOrder = 90;  // over the game's interface; the ads' cards stay over it
constexpr std::size_t kNameLimit = 64;  // characters of a profile name shown

constexpr Color kBackdrop{0.02f, 0.03f, 0.07f, 0.9f};
constexpr Color kCard{0.95f, 0.96f, 0.98f, 1};
constexpr Color kInk{0.08f, 0.09f, 0.16f, 1};
constexpr Color kSoftInk{0.36f, 0.39f, 0.48f, 1};
constexpr Color kBrand{0.16f, 0.42f, 0.86f, 1};
constexpr Color kGreen{0.12f, 0.62f, 0.32f, 1};
constexpr Color kGrey{0.52f, 0.55f, 0.63f, 1};
constexpr Color kRowA{0.89f, 0.91f, 0.96f, 1};
constexpr Color kRowB{0.84f, 0.87f, 0.93f, 1};
constexpr Color kUnlockedRow{0.86f, 0.95f, 0.87f, 1};
constexpr Color kLockedRow{0.80f, 0.81f, 0.85f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.18f, 1};
constexpr Color kLockedMedal{0.62f, 0.64f, 0.70f, 1};

// What a profile name looks like on screen: control characters shown as "?", at most
// kNameLimit characters (whole UTF-8 sequences), never empty.
std::string shown_name(const std::string& name) {
  // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
  // three; 0xF0 >> 3 is 30, so four. A stray continuation byte such as 0x80 matches none and gets
  // 0.
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size() && characters < kNameLimit;) {
    const auto c = static_cast<unsigned char>(name[i]);
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence that would run past the end is treated like a bad byte. Only one byte is skipped,
    // so reading picks up again at the next one.
    if (length == 0 || i + length > name.size()) {
      out += '?';
      ++i;
    } else if (length == 1 && (c < 0x20 || c == 0x7f)) {
      out += '?';
      ++i;
    } else {
      out.append(name, i, length);
      i += length;
    }
    ++characters;
  }
  return out.empty() ? "Player" : out;
}

// Takes the first whole character, not the first byte, so a name starting with an accented letter
// keeps that letter. Only ASCII is turned to upper case: "sam" gives "S", while a multi-byte
// letter stays as written.
std::string initial_of(const std::string& name) {
  if (name.empty()) return "?";
  const auto c = static_cast<unsigned char>(name[0]);
  if (c < 0x80) return std::string(1, static_cast<char>(std::toupper(c)));
  const std::size_t length = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return name.substr(0, std::min(length, name.size()));
}

// profile_ decides where reports go, and screen_ decides which buttons act and what refresh()
// fills in. The catalogue is set once in the constructor, and the row widgets rely on its order.
class DesktopGameServices : public GameServicesBackend {
public:
  // Only the catalogue is moved out of `settings`, so player_name can still be read after it.
  // Without a user data folder the store is given an empty path.
  DesktopGameServices(World& world, DesktopGameServicesSettings settings)
      : world_(world),
        catalogue_(std::move(settings.catalogue)),
        player_(settings.player_name.empty() ? system_user_name() : settings.player_name),
        store_(user_data_folder(world).exists() ? user_data_folder(world).path() / kGameServicesStoreName
                                                : std::filesystem::path()) {}

  // The overlay's buttons call this service; it goes with it. (When the World itself is being
  // torn down the objects are still there and simply go with it.)
  ~DesktopGameServices() override {
    if (Object* overlay = overlay_.get()) overlay->destroy();
  }

  // close() comes first so that the screen cover is lifted; destroying the overlay alone would
  // leave the cover set for this owner.
  void shut_down() override {
    close();
    if (Object* overlay = overlay_.get()) overlay->destroy();
  }

  void activate() override {
    if (!activated_) log::info("game services: the local service for \"" + shown_name(player_) + "\" is active");
    activated_ = true;
  }

  bool signed_in() const override { return profile_.has_value(); }

  // A silent request never opens the card: it succeeds only for a profile that has signed in
  // before. An interactive one is queued and gets its answer from finish_card. With a player
  // already signed in, either kind is answered at once.
  void sign_in(std::uint64_t request, SignInMode mode) override {
    if (profile_) return answer_sign_in(request, true);
    const std::int64_t id = store_.profile(player_);
    if (mode == SignInMode::Silent) {
      const bool known = store_.signed_in_before(id);
      // Signing in before answering means the held reports are already in the store when the
      // caller hears of the success.
      if (known) signed_in_as(id);
      return answer_sign_in(request, known);
    }
    waiting_.push_back(request);
    open(GameServicesScreen::SignIn);
  }

  void report_score(const std::string& leaderboard, std::int64_t score) override {
    const LeaderboardInfo* board = board_of(leaderboard);
    // The catalogue is checked before the sign-in, so an unknown id is dropped at once and the
    // held list contains known leaderboards only.
    if (!board) {
      log::warning("game services: no leaderboard \"" + shown_name(leaderboard) + "\"; the score " + std::to_string(score) +
                   " is dropped");
      return;
    }
    if (!profile_) {
      held_scores_.emplace_back(leaderboard, score);  // for the player who signs in next
      return;
    }
    // The catalogue's order goes along with the score, because for a time the smaller value is the
    // better one. The refresh after it updates a leaderboard that is on screen.
    store_.record_score(*profile_, leaderboard, score, board->order == ScoreOrder::SmallerIsBetter);
    refresh();
  }

  void report_progress(const std::string& achievement, double percent) override {
    if (!achievement_of(achievement)) {
      log::warning("game services: no achievement \"" + shown_name(achievement) + "\"; the progress is dropped");
      return;
    }
    if (!profile_) {
      held_progress_.emplace_back(achievement, percent);
      return;
    }
    // The second lookup needs no null test, since the check at the top has already found this id.
    if (store_.record_progress(*profile_, achievement, percent)) {
      log::info("game services: achievement unlocked: " + achievement_of(achievement)->title);
    }
    refresh();
  }

  // Shown to the player signed in; with nobody signed in, the sign-in card comes first and the
  // screen after it.
  void show_leaderboards() override { show(GameServicesScreen::Leaderboards); }
  void show_achievements() override { show(GameServicesScreen::Achievements); }

  std::optional<GameServicesScreen> screen() const override { return screen_; }
  // As the screens show it: valid UTF-8 without control characters, whatever the account holds.
  std::string player_name() const override { return profile_ ? shown_name(player_) : std::string(); }

  // One entry for each catalogue leaderboard, in catalogue order; a board without a score, or with
  // nobody signed in, stays in the list with an empty best.
  std::vector<LeaderboardStanding> standings() const override {
    std::vector<LeaderboardStanding> out;
    for (const LeaderboardInfo& board : catalogue_.leaderboards) {
      out.push_back({board.id, profile_ ? store_.best(*profile_, board.id) : std::nullopt});
    }
    return out;
  }

  std::vector<std::string> unlocked_achievements() const override {
    std::vector<std::string> out;
    if (!profile_) return out;
    for (const AchievementInfo& a : catalogue_.achievements) {
      if (store_.unlocked(*profile_, a.id)) out.push_back(a.id);
    }
    return out;
  }

  std::optional<std::string> store_problem() const override { return store_.problem(); }

private:
  // The pointer leads into catalogue_, which does not change after construction, so it stays valid
  // as long as this object. If an id occurs twice, the first entry wins.
  const LeaderboardInfo* board_of(const std::string& id) const {
    for (const LeaderboardInfo& b : catalogue_.leaderboards) {
      if (b.id == id) return &b;
    }
    return nullptr;
  }
  const AchievementInfo* achievement_of(const std::string& id) const {
    for (const AchievementInfo& a : catalogue_.achievements) {
      if (a.id == id) return &a;
    }
    return nullptr;
  }

  void signed_in_as(std::int64_t id) {
    // Must be set before the replay below: with profile_ empty, report_score and report_progress
    // would put the reports straight back on the held lists.
    profile_ = id;
    store_.mark_signed_in(id);
    log::info("game services: signed in as \"" + shown_name(player_) + "\"");
    // What the game reported while nobody was signed in goes to this player now.
    auto scores = std::move(held_scores_);
    // Both lists are moved to locals and the members emptied before the loops, so the replay does
    // not walk a list that a report could change.
    auto progress = std::move(held_progress_);
    held_scores_.clear();
    held_progress_.clear();
    for (const auto& [board, score] : scores) report_score(board, score);
    for (const auto& [achievement, percent] : progress) report_progress(achievement, percent);
  }

  void show(GameServicesScreen what) {
    if (!profile_) {
      // Only the latest wish is kept: asking for the leaderboards and then the achievements before
      // signing in leads to the achievements alone.
      after_sign_in_ = what;
      open(GameServicesScreen::SignIn);
      return;
    }
    open(what);
  }

  // ---------------------------------------------------------------- the card's buttons

  void sign_in_pressed() {
    if (screen_ != GameServicesScreen::SignIn) return;
    // The profile is signed in before finish_card runs, so listeners and the screen that follows
    // already see the player.
    signed_in_as(store_.profile(player_));
    finish_card(true);
  }

  void cancel_pressed() {
    if (screen_ != GameServicesScreen::SignIn) return;
    finish_card(false);
  }

  // Ends the sign-in card for either button. The waiting requests and the wanted screen are taken
  // out first, so a listener that asks for another sign-in starts from empty lists.
  void finish_card(bool success) {
    const auto requests = std::move(waiting_);
    waiting_.clear();
    const auto next = after_sign_in_;
    after_sign_in_.reset();
    // Closing comes before the answers. In the other order, a screen opened by a listener would be
    // closed again here.
    close();
    for (std::uint64_t request : requests) answer_sign_in(request, success);
    // After a cancel the wanted screen is forgotten, not kept for a later sign-in.
    if (success && next) open(*next);
  }

  // Both list screens share this action. The sign-in card is left out because it has requests to
  // answer and must end through finish_card.
  void close_pressed() {
    if (screen_ == GameServicesScreen::Leaderboards || screen_ == GameServicesScreen::Achievements) close();
  }

  // ---------------------------------------------------------------- showing

  void open(GameServicesScreen what) {
    ensure_overlay();
    if (screen_ && *screen_ != what) {
      if (Object* o = panel_of(*screen_)) o->set_active(false);
    }
    // Set before refresh(), which does nothing without an open screen; the panel is activated
    // last, so it appears with current texts.
    screen_ = what;
    refresh();
    if (Object* o = panel_of(what)) o->set_active(true);
    screen_cover(world_).set(kCoverOwner, true);
  }

  // May be called with nothing open, as shut_down can do; then it only clears the cover.
  void close() {
    if (screen_) {
      if (Object* o = panel_of(*screen_)) o->set_active(false);
    }
    screen_.reset();
    screen_cover(world_).set(kCoverOwner, false);
  }

  // The Refs are empty until ensure_overlay has run, so callers test the result for null.
  Object* panel_of(GameServicesScreen what) const {
    switch (what) {
      case GameServicesScreen::SignIn: return sign_in_panel_.get();
      case GameServicesScreen::Leaderboards: return boards_panel_.get();
      case GameServicesScreen::Achievements: return achievements_panel_.get();
    }
    return nullptr;
  }

  static void set_text(const Ref<Text>& ref, const std::string& text) {
    if (Text* t = ref.get()) t->text = text;
  }

  // The open screen's texts from the store, as they stand now.
  void refresh() {
    // Reports arrive whether or not a screen is open; without one there is nothing to update,
    // since open() refreshes anyway.
    if (!screen_ || !overlay_) return;
    const std::string name = shown_name(player_);
    if (*screen_ == GameServicesScreen::SignIn) {
      set_text(sign_in_name_, name);
      set_text(sign_in_initial_, initial_of(name));
      return;
    }
    // Each list card has its own "signed in" line, and both are set whichever of the two is
    // showing.
    set_text(signed_in_line_[0], "Signed in as " + name);
    set_text(signed_in_line_[1], "Signed in as " + name);
    if (*screen_ == GameServicesScreen::Leaderboards) {
      // Row i belongs to catalogue entry i, because the build loop adds the rows in catalogue
      // order. Keep the two in step when changing either.
      for (std::size_t i = 0; i < board_rows_.size() && i < catalogue_.leaderboards.size(); ++i) {
        const LeaderboardInfo& board = catalogue_.leaderboards[i];
        const std::optional<std::int64_t> best = profile_ ? store_.best(*profile_, board.id) : std::nullopt;
        const bool time = board.format == ScoreFormat::Milliseconds;
        std::string main = time ? "no time yet" : "no score yet";
        std::string detail;
        if (best.has_value()) {
          const std::int64_t value = best.value();
          // A best of 83456 in a time board shows "0:01:23" with "83456 ms" beside it, so times
          // within the same second can still be told apart. Other boards show the plain number and
          // leave the detail empty.
          main = time ? clock_text_of_milliseconds(value) : std::to_string(value);
          if (time) detail = std::to_string(value) + " ms";
        }
        BoardRow& row = board_rows_[i];
        set_text(row.main, main);
        set_text(row.detail, detail);
        if (Text* t = row.main.get()) {
          // Colour and weight are set in both cases, because the row is reused and may have shown
          // the other state before.
          t->color = best.has_value() ? kInk : kSoftInk;
          t->bold = best.has_value();
        }
      }
      return;
    }
    // Counted from the same answers that colour the rows, so the "2 of 5 unlocked" line agrees
    // with what is listed.
    int unlocked = 0;
    for (std::size_t i = 0; i < achievement_rows_.size() && i < catalogue_.achievements.size(); ++i) {
      const bool on = profile_ && store_.unlocked(*profile_, catalogue_.achievements[i].id);
      unlocked += on ? 1 : 0;
      AchievementRow& row = achievement_rows_[i];
      if (Image* image = row.plate.get()) image->color = on ? kUnlockedRow : kLockedRow;
      if (Image* image = row.medal.get()) image->color = on ? kGold : kLockedMedal;
      set_text(row.mark, on ? "\xE2\x98\x85" : "?");  // a star, or a question mark
      if (Text* t = row.title.get()) t->color = on ? kInk : kSoftInk;
      if (Text* t = row.description.get()) t->color = on ? kSoftInk : Color{0.45f, 0.47f, 0.54f, 1};
      set_text(row.status, on ? "UNLOCKED" : "LOCKED");
      if (Text* t = row.status.get()) t->color = on ? kGreen : kSoftInk;
    }
    set_text(achievements_count_, std::to_string(unlocked) + " of " + std::to_string(catalogue_.achievements.size()) +
                                      " unlocked");
  }

  // ---------------------------------------------------------------- building

  std::function<void()> bound(void (DesktopGameServices::*action)()) { return bound_while(this, alive_, action); }

  // A full-screen part: a backdrop button over the game, which takes every tap the card's own
  // buttons do not, and the card on it.
  Object& full_screen(Object& overlay, const char* name, Vec2 card_size, Vec2 card_offset, Object** card) {
    Object& o = backdrop(world_, overlay, name, kBackdrop, "gs_backdrop");
    // Panels start hidden; open() activates the one it needs.
    o.set_active(false);
    *card = &placed(world_, o, std::string(name) + "Card", {0.5f, 0.5f}, card_offset, card_size);
    image_on(**card, kCard, 26);
    return o;
  }

  // `focus` picks the button the keyboard starts on. Each card gives it to one button only: SIGN
  // IN on the first card, CLOSE on the lists.
  Object& action_button(Object& parent, const char* name, const char* caption, Color colour, Vec2 anchor, Vec2 offset,
                        Vec2 size, void (DesktopGameServices::*action)(), bool focus) {
    Object& o = placed(world_, parent, name, anchor, offset, size);
    image_on(o, colour, 18);
    button_on(o, name, bound(action), true).default_focus = focus;
    text_on(filling(world_, o, "Caption"), caption, 28, Color::white());
    return o;
  }

  // The service's name over each card, so the player sees whose screen this is.
  void brand(Object& card) {
    Object& o = placed(world_, card, "GsBrand", {0, 1}, {28, -22}, {300, 30});
    text_on(o, "\xE2\x97\x86 GAME SERVICES", 20, kBrand, true, TextAlign::Left);
  }

  // All three panels are built together, so panel_of finds one for each screen after this. The
  // list rows are made here once and only refilled later.
  void ensure_overlay() {
    if (overlay_) return;
    Object& overlay = overlay_canvas(world_, "GameServicesOverlay", kOverlaySortOrder);
    overlay_ = Ref<Object>(&overlay);
    build_sign_in(overlay);
    build_leaderboards(overlay);
    build_achievements(overlay);
  }

  void build_sign_in(Object& overlay) {
    Object* card = nullptr;
    // Above the middle: the busy spinner the game may show meanwhile spins below it.
    Object& panel = full_screen(overlay, "GsSignIn", {640, 360}, {0, 70}, &card);
    brand(*card);
    text_on(placed(world_, *card, "GsSignInTitle", {0.5f, 1}, {0, -70}, {580, 44}), "Sign in to keep your best times", 32, kInk);
    text_on(placed(world_, *card, "GsSignInLine", {0.5f, 1}, {0, -112}, {580, 30}),
            "and achievements on this computer", 22, kSoftInk, false);
    Object& who = placed(world_, *card, "GsProfile", {0.5f, 0.5f}, {0, -14}, {520, 84});
    image_on(who, kRowA, 16);
    Object& avatar = placed(world_, who, "GsAvatar", {0, 0.5f}, {14, 0}, {60, 60});
    image_on(avatar, kBrand, 30);
    sign_in_initial_ = Ref<Text>(&text_on(filling(world_, avatar, "GsAvatarInitial"), "?", 32, Color::white()));
    sign_in_name_ = Ref<Text>(&text_on(placed(world_, who, "GsProfileName", {0, 0.5f}, {92, 12}, {410, 36}), "", 28, kInk, true,
                                       TextAlign::Left));
    text_on(placed(world_, who, "GsProfileKind", {0, 0.5f}, {92, -20}, {410, 26}), "Local profile on this computer", 18,
            kSoftInk, false, TextAlign::Left);
    // The centres are 260 apart and each button is 220 wide, which leaves 40 between them.
    action_button(*card, "gs_cancel", "CANCEL", kGrey, {0.5f, 0}, {-130, 30}, {220, 64}, &DesktopGameServices::cancel_pressed, false);
    action_button(*card, "gs_sign_in", "SIGN IN", kGreen, {0.5f, 0}, {130, 30}, {220, 64}, &DesktopGameServices::sign_in_pressed, true);
    sign_in_panel_ = Ref<Object>(&panel);
  }

  // The title row of a list screen: its name at the left, who is signed in at the right.
  Ref<Text> header(Object& card, const char* title, int which) {
    brand(card);
    text_on(placed(world_, card, "GsTitle", {0, 1}, {28, -50}, {380, 48}), title, 38, kInk, true, TextAlign::Left);
    Text& line = text_on(placed(world_, card, "GsSignedInAs", {1, 1}, {-28, -58}, {300, 28}), "", 18, kSoftInk, false,
                         TextAlign::Right);
    signed_in_line_[static_cast<std::size_t>(which)] = Ref<Text>(&line);
    return Ref<Text>(&line);
  }

  void build_leaderboards(Object& overlay) {
    Object* card = nullptr;
    Object& panel = full_screen(overlay, "GsLeaderboards", {700, 580}, {0, 0}, &card);
    header(*card, "LEADERBOARDS", 0);
    text_on(placed(world_, *card, "GsBestLabel", {1, 1}, {-28, -96}, {300, 22}), "YOUR BEST TIME", 16, kSoftInk, true,
            TextAlign::Right);
    const float row_height = 46;
    const float top = -112;
    // Rows step down by 46 and are 42 high, so 4 is left between them; row 3 starts at -112 - 3 *
    // 46 = -250. The card has a fixed height of 580 and nothing here scrolls, so a longer
    // catalogue needs smaller steps or a taller card.
    for (std::size_t i = 0; i < catalogue_.leaderboards.size(); ++i) {
      const std::string n = std::to_string(i);
      Object& row = widget(world_, *card, "GsBoard" + n, {0, 1}, {1, 1}, {0.5f, 1},
                           {0, top - row_height * static_cast<float>(i)}, {-40, row_height - 4});
      image_on(row, i % 2 == 0 ? kRowA : kRowB, 10);
      text_on(placed(world_, row, "GsBoardTitle", {0, 0.5f}, {16, 0}, {330, 34}), catalogue_.leaderboards[i].title, 24, kInk,
              true, TextAlign::Left);
      BoardRow r;
      r.main = Ref<Text>(&text_on(placed(world_, row, "GsBoardTime", {1, 0.5f}, {-164, 0}, {170, 34}), "", 26, kInk, true,
                                  TextAlign::Right));
      r.detail = Ref<Text>(&text_on(placed(world_, row, "GsBoardMs", {1, 0.5f}, {-14, 0}, {150, 30}), "", 20, kSoftInk,
                                    false, TextAlign::Right));
      // With the pivot on the right edge the offset sets where the text ends. The detail is 150
      // wide and ends 14 from the row's edge, so it begins at 164, just where the main text ends.
      r.main->object().get<RectLayout>()->pivot = {1, 0.5f};
      r.detail->object().get<RectLayout>()->pivot = {1, 0.5f};
      board_rows_.push_back(r);
    }
    action_button(*card, "gs_close", "CLOSE", kBrand, {0.5f, 0}, {0, 22}, {220, 60}, &DesktopGameServices::close_pressed, true);
    boards_panel_ = Ref<Object>(&panel);
  }

  void build_achievements(Object& overlay) {
    Object* card = nullptr;
    Object& panel = full_screen(overlay, "GsAchievements", {700, 580}, {0, 0}, &card);
    header(*card, "ACHIEVEMENTS", 1);
    achievements_count_ = Ref<Text>(&text_on(placed(world_, *card, "GsAchievementsCount", {1, 1}, {-28, -96}, {300, 22}), "",
                                             16, kSoftInk, true, TextAlign::Right));
    achievements_count_->object().get<RectLayout>()->pivot = {1, 1};
    const float row_height = 62;
    const float top = -116;
    // Steps of 62 with rows 56 high leave 6 between them; row 2 starts at -116 - 2 * 62 = -240.
    // Rows are built in the locked look, and refresh() then sets each one from the store.
    for (std::size_t i = 0; i < catalogue_.achievements.size(); ++i) {
      const AchievementInfo& a = catalogue_.achievements[i];
      Object& row = widget(world_, *card, "GsAchievement" + std::to_string(i), {0, 1}, {1, 1}, {0.5f, 1},
                           {0, top - row_height * static_cast<float>(i)}, {-40, row_height - 6});
      AchievementRow r;
      r.plate = Ref<Image>(&image_on(row, kLockedRow, 12));
      Object& medal = placed(world_, row, "GsMedal", {0, 0.5f}, {12, 0}, {44, 44});
      r.medal = Ref<Image>(&image_on(medal, kLockedMedal, 22));
      r.mark = Ref<Text>(&text_on(filling(world_, medal, "GsMedalMark"), "?", 28, kInk));
      r.title = Ref<Text>(&text_on(placed(world_, row, "GsAchievementTitle", {0, 0.5f}, {70, 11}, {420, 30}), a.title, 24, kInk,
                                   true, TextAlign::Left));
      r.description = Ref<Text>(&text_on(placed(world_, row, "GsAchievementLine", {0, 0.5f}, {70, -14}, {440, 24}),
                                         a.description, 17, kSoftInk, false, TextAlign::Left));
      r.status = Ref<Text>(&text_on(placed(world_, row, "GsAchievementStatus", {1, 0.5f}, {-16, 0}, {140, 30}), "LOCKED", 20,
                                    kSoftInk, true, TextAlign::Right));
      r.status->object().get<RectLayout>()->pivot = {1, 0.5f};
      achievement_rows_.push_back(r);
    }
    action_button(*card, "gs_close", "CLOSE", kBrand, {0.5f, 0}, {0, 22}, {220, 60}, &DesktopGameServices::close_pressed, true);
    achievements_panel_ = Ref<Object>(&panel);
  }

  // The widgets of one leaderboard row that refresh() rewrites; the title is fixed at building and
  // needs no Ref.
  struct BoardRow {
    Ref<Text> main, detail;
  };
  // The title and description keep their words; they are held here because their colours change
  // with the unlocked state.
  struct AchievementRow {
    Ref<Image> plate, medal;
    Ref<Text> mark, title, description, status;
  };

  World& world_;
  GameServicesCatalogue catalogue_;
  std::string player_;
  // Mutable because const queries such as standings() and unlocked_achievements() call into the
  // store.
  mutable GameServicesStore store_;
  bool activated_ = false;
  std::optional<std::int64_t> profile_;  // the player signed in
  std::vector<std::uint64_t> waiting_;   // sign-in requests the card answers
  // The list screen asked for before anyone was signed in; finish_card opens it after a success.
  std::optional<GameServicesScreen> after_sign_in_;
  // Both held lists live in memory only, so reports are lost if the run ends before somebody signs
  // in.
  std::vector<std::pair<std::string, std::int64_t>> held_scores_;
  std::vector<std::pair<std::string, double>> held_progress_;
  std::optional<GameServicesScreen> screen_;

  Ref<Object> overlay_, sign_in_panel_, boards_panel_, achievements_panel_;
  Ref<Text> sign_in_name_, sign_in_initial_, achievements_count_;
  Ref<Text> signed_in_line_[2];
  std::vector<BoardRow> board_rows_;
  std::vector<AchievementRow> achievement_rows_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

// Tries the account's full name, then its login name, then the USER variable, and ends with a
// fixed word, so the result is never empty.
std::string system_user_name() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A return of 0 with `found` still null means the account has no entry, so both are tested. The
  // strings point into `buffer`, which is why they are returned as copies. If the buffer is too
  // small the call fails and USER is tried.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    // The full name is the first comma-separated field of the account's comment.
    std::string full = found->pw_gecos ? found->pw_gecos : "";
    // "First Last,Room 4,555" gives "First Last". Without a comma find() returns npos and the
    // whole field is kept.
    full = full.substr(0, full.find(','));
    if (!full.empty()) return full;
    if (found->pw_name && *found->pw_name) return found->pw_name;
  }
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return "Player";
}

// Gives hours, minutes and seconds, dropping the rest of the second: 3725999 ms is 3725 s, so 1
// hour, 62 % 60 = 2 minutes and 5 seconds, shown as "1:02:05". Hours are not padded or wrapped,
// and a negative value shows "0:00:00".
std::string clock_text_of_milliseconds(std::int64_t milliseconds) {
  const std::int64_t seconds = std::max<std::int64_t>(0, milliseconds) / 1000;
  const std::int64_t m = seconds / 60 % 60, s = seconds % 60;
  return std::to_string(seconds / 3600) + ":" + (m < 10 ? "0" : "") + std::to_string(m) + ":" + (s < 10 ? "0" : "") +
         std::to_string(s);
}

std::unique_ptr<GameServicesBackend> make_desktop_game_services(World& world, DesktopGameServicesSettings settings) {
  return std::make_unique<DesktopGameServices>(world, std::move(settings));
}

}  // namespace hm
