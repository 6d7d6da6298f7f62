#pragma once
// The desktop game service: a real, local stand-in that keeps one player profile per system user
// with its scores and achievements in its own store (desktop_game_services_store.hpp:
// "game-services.sqlite" in the user data folder, in memory when there is none), and draws its
// own screens, in the window and headless alike (the same widgets, so scripts reach every path):
//
//  - The sign-in card ("GsSignIn"): asks to sign in as the local profile, the system user's
//    name; "gs_sign_in" signs in, "gs_cancel" fails the sign-in. A silent sign-in never shows
//    it: it succeeds at once for a profile that signed in before, and fails otherwise. An
//    interactive sign-in while a player is signed in succeeds at once.
//  - The leaderboards screen ("GsLeaderboards"): every leaderboard of the catalogue with the
//    player's best there, a time as the clock text and in whole milliseconds, or "no time yet".
//  - The achievements screen ("GsAchievements"): every achievement, unlocked or locked.
//  Each screen closes with "gs_close"; the focus starts on its main button.
//
// While a card or screen is up it takes the whole input (the screen cover "game_services" and a
// full-screen backdrop button), as a full-screen ad does. Scores and progress are reported for
// the signed-in player; reported while nobody is signed in, they are dropped with a log line, as
// a real service refuses them. A report to an id the catalogue does not list is dropped too.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/fwd.hpp"
#include "platform/services/game_services.hpp"

namespace hm {

struct DesktopGameServicesSettings {
  GameServicesCatalogue catalogue;
  std::string player_name;  // empty: the system user's name
};

inline constexpr const char* kGameServicesStoreName = "game-services.sqlite";

// The system user's name as the profile's: the full name from the account when it has one, else
// the login name, else "Player".
std::string system_user_name();

// A time in milliseconds as the game's clock shows it: "H:MM:SS".
std::string clock_text_of_milliseconds(std::int64_t milliseconds);

// The backend for `world`: its store in the user data folder of `world` (memory when that is
// empty); its screens are widgets on an overlay that survives scene loads.
std::unique_ptr<GameServicesBackend> make_desktop_game_services(World& world, DesktopGameServicesSettings settings);

}  // namespace hm
