// Every screen of the interface at every screen shape a player may have: wide and classic
// monitors, ultra-wide ones, phones held upright. For each screen the items a player reads or
// taps must not overlap, must lie on the screen (and inside their card), and every text must fit
// its rectangle in the font the window draws it with.
//
// The rectangles are the ones the window draws (collect_ui at that screen size); the text is
// measured with the same DejaVu font, size and wrapping as the interface renderer uses.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/level/level_scene.hpp"
#include "content/maze/maze_file.hpp"
#include "content/menu/menu_scene.hpp"
#include "content/procedural/assets.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/ui/rich_text.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/world_anchor.hpp"

namespace {

using hm::Rect;
using hm::Vec2;

// Each test case pairs one shape with one row of the screens() table. The row's open function
// drives a new harness into the state to look at, collect_ui turns that world into a list of items
// with pixel rectangles, and the checks for overlap, containment and text fit read that one list.
// Fonts supplies the text sizes for the last check. Opening must come before collecting, and the
// screen size is set before both, so the stepped frames and the collected rectangles belong to the
// same screen.
struct Shape {
  const char* name;
  Vec2 size;
};
// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the struct as raw bytes.
void PrintTo(const Shape& s, std::ostream* out) { *out << s.name; }

// The four shapes of the issue, and two beyond them where the canvas's minimum takes over.
const Shape kShapes[] = {
    {"wide_1280x720", {1280, 720}},          {"classic_1024x768", {1024, 768}},   {"ultrawide_2560x1080", {2560, 1080}},
    {"ultrawide_1680x720", {1680, 720}},     {"portrait_720x1280", {720, 1280}},  {"superwide_3840x1080", {3840, 1080}},
    {"tall_phone_1080x2400", {1080, 2400}},
};

// The text has no level line of its own: open_level puts one in front, so the same 7 by 7 grid
// serves for any level index.
constexpr const char* kMaze =
    "cell 3\norigin 0 0\ntheme desert\ngrid\n"
    "#######\n#..E..#\n#.###.#\n#.o.D.#\n###S###\n#.P.B.#\n#######\n";

// The process state is reset first because it outlives a harness, and the control choice is stored
// before the load so that the level is built with it. A failed ASSERT leaves only this function,
// so the caller has to look for a fatal failure itself.
void open_level(hm::Harness& h, bool joystick, int level_index = 2) {
  hm::reset_process_state();
  if (joystick) {
    game::choose_joystick_controls(h.prefs());
  } else {
    h.prefs().set_string("Controls_Swipe", "cosw");
  }
  content::register_procedural_assets(h.world());
  // The index goes into the header as it is but into the scene name less one: index 2 gives "level
  // 2" here and "level1" in the load below.
  auto maze = content::maze::parse_maze("level " + std::to_string(level_index) + "\n" + kMaze, "small.txt");
  ASSERT_TRUE(maze.ok()) << maze.error().to_string();
  // The builder captures the maze by value, so it does not depend on the local parse result after
  // this function returns.
  h.load(level_index, "level" + std::to_string(level_index - 1), [m = *maze](hm::World& w) { content::build_level(w, m); });
  h.step(2);
}

void open_menu(hm::Harness& h) {
  hm::reset_process_state();
  content::register_procedural_assets(h.world());
  h.load(0, "menu", [](hm::World& w) { content::build_menu(w, {}); });
  h.step(2);
}

// Switches the object on directly instead of playing up to the event that would show it, so a
// screen such as the level end needs no finished run.
void show(hm::Harness& h, const char* name) {
  hm::Object* o = h.object(name);
  ASSERT_NE(o, nullptr) << name;
  o->set_active(true);
}

void set_text(hm::Harness& h, const char* name, const char* text) {
  hm::Object* o = h.object(name);
  ASSERT_NE(o, nullptr) << name;
  // The named object must carry the Text itself; one on a child would not be found here.
  o->get<hm::Text>()->text = text;
}

// Returns a reference, so ASSERT, which needs a void function, cannot be used. The exception ends
// the case instead, and GoogleTest reports it as a failure.
game::GUIController& menu_controller() {
  game::GUIController* g = game::GUIController::Instance.get().get();
  if (!g) throw std::runtime_error("no scene controller in the menu");
  return *g;
}

// The longest texts the running screens show: a clock past the hour, the points of a full level,
// the help-path credits after many videos.
void longest_running_texts(hm::Harness& h) {
  // Call this last: the screens that use it step no frame afterwards, so the level's own code has
  // no chance to write its current values over these.
  set_text(h, "TimerText", "9:59:59");
  set_text(h, "PointsText", "9999");
  set_text(h, "HelpPathLeft_text", "x 99");
}

// Names are matched against the names of the collected objects, and each name in apart must also
// be shown. A list with one entry, as for the map view, therefore still checks something although
// it has no pairs. Without a card the containment check is skipped.
struct Screen {
  const char* name;
  std::function<void(hm::Harness&)> open;
  std::vector<const char*> apart;  // no two of these overlap
  const char* card = nullptr;      // everything below it lies inside it
};

// The table is built on the first call and then shared by the parameter range, the case names and
// the test body, so an index means the same row in all three.
const std::vector<Screen>& screens() {
  static const std::vector<Screen> all = {
      {"running_joystick",
       [](hm::Harness& h) {
         open_level(h, true);
         longest_running_texts(h);
       },
       {"ButtonPause", "ButtonMap", "TimerText", "PointsPlate", "HelpPathButton", "Joystick_Obj", "Joystick_180button",
        "Jump_Joy"}},
      {"running_help_path_get_more",
       [](hm::Harness& h) {
         open_level(h, true);
         longest_running_texts(h);
         // The empty count is passed over by the text check, and the longer call to get more takes
         // its place. That text lies on HelpPathButton, so the button is the card of this row and
         // not an entry of apart, where the two would count as overlapping.
         set_text(h, "HelpPathLeft_text", "");
         set_text(h, "HelpPath_GetMore_text", "GET\nMORE!");
       },
       {"ButtonPause", "ButtonMap", "TimerText", "PointsPlate", "HelpPath_GetMore_text", "Joystick_Obj",
        "Joystick_180button", "Jump_Joy"},
       "HelpPathButton"},
      {"running_swipe",
       [](hm::Harness& h) {
         open_level(h, false);
         longest_running_texts(h);
       },
       {"ButtonPause", "ButtonMap", "TimerText", "PointsPlate", "HelpPathButton", "Jump_Swipe"}},
      {"running_save_problem",
       [](hm::Harness& h) {
         open_level(h, true);
         longest_running_texts(h);
         show(h, "SaveProblemPanel");  // shown as the notice shows it, without a failing store
         set_text(h, "SaveProblemText",
                  "Progress cannot be saved: the store cannot be written (attempt to write a readonly database)");
       },
       {"ButtonPause", "ButtonMap", "TimerText", "PointsPlate", "SaveProblemPanel", "HelpPathButton", "Joystick_Obj",
        "Joystick_180button", "Jump_Joy"}},
      {"help_path_panel",
       [](hm::Harness& h) {
         open_level(h, true);
         h.prefs().set_int("ShowHelpCap", 0);
         game::GUIController::Instance->get()->Open_Help_Path_Panel();  // the button, with no credit left
         h.step(2);
       },
       {"HelpPathPanelTitle", "HelpPath_RewardedUnlocks_text", "ButtonHelpPathVideo", "ButtonHelpPathClose"},
       "HelpPathCard"},
      {"map_view",
       [](hm::Harness& h) {
         open_level(h, true);
         ASSERT_TRUE(h.press_button("ButtonMap"));
         h.step(2);
       },
       {"ButtonMap_Off"}},
      {"pause",
       [](hm::Harness& h) {
         open_level(h, true);
         ASSERT_TRUE(h.press_button("ButtonPause"));
         h.step(2);
       },
       {"PauseTitle", "ButtonResume", "ButtonMainMenu"},
       "PauseCard"},
      {"level_end",
       [](hm::Harness& h) {
         open_level(h, true);
         show(h, "EndLevelPanel");
         // The effects are not named in apart, but once they are on, whatever they draw is
         // collected and held to the screen and card limits too.
         for (const char* effect : {"StarEffect1", "StarEffect2", "StarEffect3"}) show(h, effect);
         // The frame runs before the texts are set, so anything the panel writes on its first
         // frame is replaced by the long values and not the other way round.
         h.step();
         set_text(h, "YourTimeText", "9:59:59");
         set_text(h, "BestTimeText", "9:59:59");
         set_text(h, "GemsText", "9999/9999");
       },
       {"EndTitle", "Stars", "YourTimeCaption", "YourTimeText", "BestTimeCaption", "BestTimeText", "GemsCaption", "GemsText",
        "ButtonEndMenu", "ButtonNextLevel"},
       "EndLevelPanel"},
      {"last_level_end",
       [](hm::Harness& h) {
         // The list for the last level leaves out ButtonNextLevel. That only means the button is
         // not demanded; nothing here checks that it is hidden.
         open_level(h, true, content::kLastLevelIndex);
         show(h, "EndLevelPanel");
         h.step();
       },
       {"EndTitle", "Stars", "YourTimeText", "BestTimeText", "GemsText", "ButtonEndMenu"},
       "EndLevelPanel"},
      {"loading",
       [](hm::Harness& h) {
         open_level(h, true);
         show(h, "LoadingScreen");
         set_text(h, "LoadingLevelName", "Level 8 \xC2\xB7 Volcano Heart");
       },
       {"LoadingTitle", "LoadingLevelName", "LoadingBarBack", "LoadingPercent"}},
      {"menu_start", [](hm::Harness& h) { open_menu(h); }, {"TitlePlate", "Play", "Characters", "Button_UnMute"}},
      {"menu_control_choice",
       [](hm::Harness& h) {
         open_menu(h);
         show(h, "Panel_Controls");
       },
       {"ControlsTitle", "Controls_Joystick", "Controls_Swipe", "Choose_Level", "Exit_Controls"},
       "ControlsCard"},
      {"menu_level_chooser",
       [](hm::Harness& h) {
         open_menu(h);
         menu_controller().Open_ChooseLevel1();
         h.step(2);
       },
       {"HedraObj", "Button_Back_chooselevels", "ChooseLevelTitle"}},
      {"menu_character_chooser",
       [](hm::Harness& h) {
         open_menu(h);
         menu_controller().Open_Characters();
         h.step(2);
       },
       {"HedraObj", "Button_Back_characters", "CharactersTitle"}},
  };
  return all;
}

// The font the interface renderer draws with, at a size in pixels.
class Fonts {
public:
  // Only the bold face is looked for; the regular one is taken from the same folder. The loop does
  // not stop at a hit, so if several folders have the font the last one listed is used. If none
  // has it, dir_ stays empty and found() is false.
  Fonts() {
    started_ = TTF_Init() == 0;
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu"}) {
      if (std::filesystem::exists(std::filesystem::path(dir) / "DejaVuSans-Bold.ttf")) dir_ = dir;
    }
  }
  // The fonts must be closed while the library is still running, so the quit comes after the loop.
  // Entries are null where opening failed.
  ~Fonts() {
    for (auto& [key, font] : open_) {
      if (font) TTF_CloseFont(font);
    }
    if (started_) TTF_Quit();  // counted: one quit for each init
  }
  bool found() const { return !dir_.empty(); }

  // The size of the text as the renderer lays it out: wrapped at `wrap` pixels, one line skip a
  // line.
  Vec2 measure(const hm::Text& text, int px, float wrap) {
    TTF_Font* f = font(px, text.bold);
    if (!f) return {0, 0};
    // SDL_ttf wants a terminated string and a string_view need not be one, hence the copy. The
    // height is dropped because the line skip decides it.
    auto width = [&](std::string_view piece) {
      int w = 0, h = 0;
      TTF_SizeUTF8(f, std::string(piece).c_str(), &w, &h);
      return static_cast<float>(w);
    };
    // The same width function breaks the lines and measures them afterwards, so the two steps
    // cannot disagree about what fits.
    const auto lines = hm::wrap_lines(hm::parse_rich_text(text.text, text.color, text.rich), wrap, width);
    float widest = 0;
    // A line may consist of several runs, for example where the colour changes, so its width is
    // the sum of its runs. The widest line gives the width of the whole text.
    for (const auto& line : lines) {
      float w = 0;
      for (const auto& run : line.runs) w += width(run.text);
      widest = std::max(widest, w);
    }
    // Three lines with a line skip of 20 come to 60 pixels, whatever letters they contain.
    return {widest, static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(lines.size()))};
  }

private:
  // Opens each pair of size and weight once and keeps it for later calls. A failed open is kept as
  // null as well, so it is not tried again.
  TTF_Font* font(int px, bool bold) {
    auto [it, fresh] = open_.try_emplace({px, bold}, nullptr);
    if (fresh) {
      const auto file = std::filesystem::path(dir_) / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
      it->second = TTF_OpenFont(file.string().c_str(), px);
    }
    return it->second;
  }
  bool started_ = false;
  std::string dir_;
  // Owns the open fonts; callers of font() borrow the pointer and must not close it.
  std::map<std::pair<int, bool>, TTF_Font*> open_;
};

// Computes the sides of the common area, which turn negative when the rectangles are apart. Both
// must exceed half a pixel: a rectangle ending at x 100 and one starting at 99.6 share 0.4 and
// count as apart, as do two that only touch.
bool overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

// Each edge may stick out by half a pixel, so rounding in the layout does not fail a case: on a
// screen 1280 wide a right edge at 1280.5 passes and one at 1281 does not.
bool inside(const Rect& inner, const Rect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack && inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// For messages only. Fractions are cut off, so 99.7 reads as 99 and a small overlap may look like
// mere contact.
std::string describe(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
         std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height)) + ")";
}

// The walk starts at the object itself, so an object counts as below itself and the card is
// compared with its own rectangle, which passes.
bool below(const hm::Object& o, const hm::Object& ancestor) {
  for (const hm::Object* p = &o; p; p = p->parent()) {
    if (p == &ancestor) return true;
  }
  return false;
}

// Labels pinned to 3D objects follow them and may leave the screen with them.
bool pinned_to_the_scene(const hm::Object& o) {
  // An anchor on any ancestor counts, so the parts of a pinned label are exempt together with the
  // label.
  for (const hm::Object* p = &o; p; p = p->parent()) {
    if (p->get<hm::WorldAnchor>()) return true;
  }
  return false;
}

// GoogleTest makes a new fixture for each case, so each has its own harness. What is shared by the
// whole process is reset in open_level and open_menu.
class ScreenShapes : public ::testing::TestWithParam<std::tuple<Shape, std::size_t>> {
protected:
  hm::Harness h;
};

TEST_P(ScreenShapes, NothingOverlapsNothingIsCutOffAndTextFits) {
  const auto& [shape, index] = GetParam();
  const Screen& screen = screens()[index];
  // Set before opening, so the frames stepped there already run at the size that collect_ui gets
  // below.
  h.input().screen_size = shape.size;
  screen.open(h);
  // An ASSERT in a helper or in a row's function returns only from that function; without this
  // line the checks would go on with a half-opened screen.
  if (HasFatalFailure()) return;
  const std::vector<hm::UiItem> items = hm::collect_ui(h.world(), shape.size);
  // Returns the first item of that name, or null if the object was not collected. The pointers
  // refer into items, which is const and outlives them.
  auto find = [&](const char* name) -> const hm::UiItem* {
    for (const auto& item : items) {
      if (item.object->name == name) return &item;
    }
    return nullptr;
  };

  // A missing name is reported and then left out, so the pair loop never meets a null and the
  // remaining items are still compared.
  std::vector<const hm::UiItem*> apart;
  for (const char* name : screen.apart) {
    const hm::UiItem* item = find(name);
    EXPECT_NE(item, nullptr) << name << " is not shown";
    if (item) apart.push_back(item);
  }
  // Starting j after i compares each pair once and no item with itself: 8 items make 28 pairs.
  for (std::size_t i = 0; i < apart.size(); ++i) {
    for (std::size_t j = i + 1; j < apart.size(); ++j) {
      EXPECT_FALSE(overlap(apart[i]->pixels, apart[j]->pixels))
          << apart[i]->object->name << " " << describe(apart[i]->pixels) << " overlaps " << apart[j]->object->name << " "
          << describe(apart[j]->pixels);
    }
  }

  const Rect whole{0, 0, shape.size.x, shape.size.y};
  // If the card is missing, that is one failure; the null then turns off the containment check
  // while the others carry on.
  const hm::UiItem* card = screen.card ? find(screen.card) : nullptr;
  if (screen.card) {
    EXPECT_NE(card, nullptr) << screen.card << " is not shown";
  }
  Fonts fonts;
  ASSERT_TRUE(fonts.found()) << "no DejaVu font (package fonts-dejavu-core)";
  for (const auto& item : items) {
    const std::string& name = item.object->name;
    // Pinned labels are excused from the screen edge only; their text still has to fit its
    // rectangle.
    if (!pinned_to_the_scene(*item.object)) {
      EXPECT_TRUE(inside(item.pixels, whole)) << name << " " << describe(item.pixels) << " is cut off by the screen";
    }
    if (card && below(*item.object, *card->object)) {
      EXPECT_TRUE(inside(item.pixels, card->pixels))
          << name << " " << describe(item.pixels) << " sticks out of " << screen.card << " " << describe(card->pixels);
    }
    if (item.text && !item.text->text.empty()) {
      // Reference size times scale, rounded, and at least 6 pixels: size 24 at scale 1.5 gives 36,
      // while size 10 at scale 0.5 gives 5 and is raised to 6. At that floor the text no longer
      // shrinks with its rectangle.
      const int px = std::max(6, static_cast<int>(std::lround(item.text->font_size * item.scale)));
      // The rectangle's width is also the wrapping width, so text that is too long mostly shows up
      // as too many lines, that is, as too much height. One pixel is allowed each way.
      const Vec2 size = fonts.measure(*item.text, px, item.pixels.width);
      EXPECT_TRUE(size.x <= item.pixels.width + 1 && size.y <= item.pixels.height + 1)
          << name << " \"" << item.text->text << "\" needs " << size.x << " x " << size.y << " pixels in "
          << describe(item.pixels);
    }
  }
}

// GoogleTest accepts only letters, digits and underscores here and wants each name to be unique,
// which binds the names in both tables. A result reads "wide_1280x720_pause".
std::string case_name(const ::testing::TestParamInfo<ScreenShapes::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + screens()[std::get<1>(info.param)].name;
}

// Combines every shape with every row, 7 times 14 cases; a row added to the table is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(EveryShapeAndScreen, ScreenShapes,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::Range<std::size_t>(0, screens().size())),
                         case_name);

}  // namespace
