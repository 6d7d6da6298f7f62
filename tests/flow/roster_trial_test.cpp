// The character trial: what a granted trial stores and what the next menu start restores. The
// video that grants a trial comes later; these run its steps in the order it will call them.
#include <gtest/gtest.h>

#include <map>

#include "flow_scene.hpp"
#include "platform/core/log.hpp"

namespace {

using Strings = std::vector<std::string>;

// Runs the controller's trial calls directly against a real menu or level scene and compares the
// roster keys in the store before and after. A trial passes through the store alone: the save step
// writes a record of the player's own character, the grant step writes the trial's key, and a
// later start of the menu reads both back. Level starts leave them as they are. Many tests store
// their keys after the fixture has opened the menu, so what they check comes from the direct calls
// or from the next open(0).
class RosterTrial : public test::FlowScene {
protected:
  // The menu opens here on the store as the base set-up leaves it, which selects no character: a
  // grant made straight afterwards records "None".
  void SetUp() override {
    FlowScene::SetUp();
    open(0);
  }

  // The completion of the offer video, granting `offer`.
  void grant(const std::string& offer) {
    // The order matters. Restoring first ends a trial still running, so the save records the
    // player's own character and not the borrowed one; the item comes last because a character
    // offer replaces the selection that the save has to read.
    gui().Restore_User_Character();
    gui().Save_Current_Character();
    gui().generated_string = offer;
    gui().Set_Proper_Item();
  }

  // Every roster key that exists, with its value.
  std::map<std::string, std::string> roster_keys() {
    // Comparing the whole map also proves absence: a leftover trial or record key fails the test
    // just as a missing one does. Keys outside this list, such as Instantiate_Brazil, need a check
    // of their own.
    std::map<std::string, std::string> keys;
    for (const char* k : {"Instantiate_Maze", "Instantiate_Soldier", "Instantiate_African", "Instantiate_Voxelkin",
                          "Instantiate_Doogie", "Instantiate_Devil", "CharacterToRestore", "CharacterStringToRestore",
                          "Shield_On", "SS_On"}) {
      if (h.prefs().has_key(k)) keys[k] = h.prefs().get_string(k);
    }
    return keys;
  }
  using Keys = std::map<std::string, std::string>;
};

TEST_F(RosterTrial, ADevilPlayerGrantedTheAfricanGetsTheDevilBackAtTheNextMenuStart) {
  // The stored code is "InDe" but the record says "inDe": the save writes its own code for the key
  // it finds and does not copy the stored value. The restored selection therefore ends as "inDe".
  h.prefs().set_string("Instantiate_Devil", "InDe");
  grant("Character_afromaz");
  EXPECT_EQ(roster_keys(), (Keys{{"Instantiate_African", "InAf"},
                                 {"CharacterToRestore", "Instantiate_Devil"},
                                 {"CharacterStringToRestore", "inDe"}}));

  open(2);  // the trial runs from level to level
  open(3);
  EXPECT_TRUE(h.prefs().has_key("Instantiate_African"));
  EXPECT_TRUE(h.prefs().has_key("CharacterToRestore"));

  // The restore removes the African's key and both record keys, so a further menu start finds no
  // record to act on.
  open(0);
  EXPECT_EQ(roster_keys(), (Keys{{"Instantiate_Devil", "inDe"}}));
  EXPECT_EQ(event_count("offers_reset_PlayerPrefs"), 1);
}

TEST_F(RosterTrial, OnAFreshInstallADoogieTrialEndsWithTheDefaultCharacter) {
  // With no select key stored, the record holds "None" for both key and code. The restore turns
  // that into the default, Instantiate_Maze with "InMa", so the player is not left without a
  // character.
  grant("Character_doogie");
  EXPECT_EQ(roster_keys(), (Keys{{"Instantiate_Doogie", "InDo"},
                                 {"CharacterToRestore", "None"},
                                 {"CharacterStringToRestore", "None"}}));
  open(0);
  EXPECT_EQ(roster_keys(), (Keys{{"Instantiate_Maze", "InMa"}}));
}

TEST_F(RosterTrial, AShieldTrialLeavesNoRecordAndIsSwitchedOffAtTheNextMenuStart) {
  h.prefs().set_string("Instantiate_Voxelkin", "InVk");
  h.prefs().set_string("Instantiate_Brazil", "InBraz");
  // The save has just recorded the Voxelkin; granting a power-up drops that record again, because
  // the character was never replaced.
  grant("Character_shield");
  EXPECT_EQ(roster_keys(), (Keys{{"Instantiate_Voxelkin", "InVk"}, {"Shield_On", "ShOn"}}));
  open(4);
  EXPECT_TRUE(h.prefs().has_key("Shield_On"));
  open(0);
  EXPECT_EQ(roster_keys(), (Keys{{"Instantiate_Voxelkin", "InVk"}}));
  EXPECT_TRUE(h.prefs().has_key("Instantiate_Brazil"));
  // The event belongs to restoring a character from a record. Switching off a power-up alone does
  // not log it.
  EXPECT_EQ(event_count("offers_reset_PlayerPrefs"), 0);
}

TEST_F(RosterTrial, ATrialGrantedDuringAnotherDropsTheOldRecordForASpeedTrial) {
  h.prefs().set_string("Instantiate_Soldier", "InSo");
  grant("Character_devil");
  // A second grant begins by restoring: the record is of the player's own character again.
  grant("Character_speed");
  // Traced: the devil trial records the Soldier, the second grant puts the Soldier back and
  // removes the devil, then the speed item drops the new record. Without the restore the devil
  // would stay selected and the Soldier be lost.
  EXPECT_EQ(roster_keys(), (Keys{{"Instantiate_Soldier", "InSo"}, {"SS_On", "SSOn"}}));
}

TEST_F(RosterTrial, UnlockedPowerUpsStayOnAtTheMenuStart) {
  h.prefs().set_string("Unlocked_Shield", "UnSh");
  h.prefs().set_string("Shield_On", "ShOn");
  h.prefs().set_string("SS_On", "SSOn");  // super speed not unlocked: a trial
  // The shield has its Unlocked_ key and stays. Super speed has none, so the same start removes
  // it.
  open(0);
  EXPECT_TRUE(h.prefs().has_key("Shield_On"));
  EXPECT_FALSE(h.prefs().has_key("SS_On"));
}

TEST_F(RosterTrial, EachOfferNameGrantsItsItem) {
  struct Case {
    const char* offer;
    const char* key;
    const char* code;
  };
  for (const Case& c : {Case{"Character_afromaz", "Instantiate_African", "InAf"},
                        Case{"Character_doogie", "Instantiate_Doogie", "InDo"},
                        Case{"Character_devil", "Instantiate_Devil", "InDe"},
                        Case{"Character_voxelkiner", "Instantiate_Voxelkin", "InVk"},
                        Case{"Character_shield", "Shield_On", "ShOn"}, Case{"Character_speed", "SS_On", "SSOn"}}) {
    SCOPED_TRACE(c.offer);
    h.prefs().delete_all();
    // Each round starts from a single selected character, so the last check can tell a replaced
    // selection from one left alone.
    h.prefs().set_string("Instantiate_Maze", "InMa");
    gui().generated_string = std::string("offer:") + c.offer;  // the name occurs in the text
    gui().Set_Proper_Item();
    EXPECT_EQ(h.prefs().get_string(c.key), c.code);
    const bool character = std::string_view(c.key).starts_with("Instantiate_");
    EXPECT_EQ(h.prefs().has_key("Instantiate_Maze"), !character) << "a character replaces the selection";
  }
  h.prefs().delete_all();
  // A text holding no known offer name must write nothing at all, which the empty store shows.
  gui().generated_string = "Character_unknown";
  gui().Set_Proper_Item();
  EXPECT_TRUE(h.prefs().entries().empty());
}

TEST_F(RosterTrial, TheRecordNamesTheFirstSelectKeyFromTheDevilDown) {
  struct Case {
    std::vector<const char*> selected;
    const char* key;
    const char* code;
  };
  // Rows with two keys fix the precedence: Doogie wins over Maze, and Devil wins over Doogie. The
  // empty row gives "None" for both values.
  const Case cases[] = {
      {{"Instantiate_Maze"}, "Instantiate_Maze", "InMa"},
      {{"Instantiate_Soldier"}, "Instantiate_Soldier", "InSo"},
      {{"Instantiate_African"}, "Instantiate_African", "InAf"},
      {{"Instantiate_Voxelkin"}, "Instantiate_Voxelkin", "InVk"},
      {{"Instantiate_Doogie", "Instantiate_Maze"}, "Instantiate_Doogie", "InDo"},
      {{"Instantiate_Devil", "Instantiate_Doogie"}, "Instantiate_Devil", "inDe"},
      {{}, "None", "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    h.prefs().delete_all();
    // The value "x" is no character's code, so the recorded code can only come from which key
    // exists.
    for (const char* k : c.selected) h.prefs().set_string(k, "x");
    gui().Save_Current_Character();
    EXPECT_EQ(h.prefs().get_string("CharacterToRestore"), c.key);
    EXPECT_EQ(h.prefs().get_string("CharacterStringToRestore"), c.code);
  }
}

TEST_F(RosterTrial, RestoreWithoutARecordChangesNothing) {
  h.prefs().set_string("Instantiate_Doogie", "InDo");
  gui().Restore_User_Character();
  EXPECT_EQ(roster_keys(), (Keys{{"Instantiate_Doogie", "InDo"}}));
  EXPECT_EQ(event_count("offers_reset_PlayerPrefs"), 0);
}

// A damaged record names a key that is no character's select key: the restore must not write
// over that key (here the points total) but put the default character back and say so.
TEST_F(RosterTrial, ARecordNamingNoCharacterRestoresTheDefaultAndLeavesThatKeyAlone) {
  hm::log::set_quiet(true);
  h.prefs().set_int("SaveTotalScore", 250);
  h.prefs().set_string("Instantiate_African", "InAf");
  h.prefs().set_string("CharacterToRestore", "SaveTotalScore");
  h.prefs().set_string("CharacterStringToRestore", "InDo");
  gui().Restore_User_Character();
  hm::log::set_quiet(false);
  // The integer survives, and the record's "InDo" is not used either: the African trial and the
  // record go, and only the default character remains.
  EXPECT_EQ(h.prefs().get_int("SaveTotalScore"), 250);
  EXPECT_EQ(roster_keys(), (Keys{{"Instantiate_Maze", "InMa"}}));
  EXPECT_TRUE(hm::log::contains("CharacterToRestore"));
  EXPECT_TRUE(hm::log::contains("SaveTotalScore"));
}

TEST_F(RosterTrial, TheOfferListHoldsTheLockedItemsInItsOrder) {
  gui().Check_Unlocked_Items();
  EXPECT_EQ(gui().unlockedC, (Strings{"Character_afromaz", "Character_doogie", "Character_devil",
                                       "Character_voxelkiner", "Character_shield", "Character_speed"}));

  // An unlocked power-up switched off is never offered; the list is rebuilt each time.
  h.prefs().set_string("Unlocked_Doogie", "UnDo");
  h.prefs().set_string("Unlocked_Shield", "UnSh");
  h.prefs().set_string("Shield_Off", "ShOf");
  // The Doogie drops out because it is unlocked, the shield although it is switched off. Without a
  // rebuild the six names of the first call would still be in the list.
  gui().Check_Unlocked_Items();
  EXPECT_EQ(gui().unlockedC,
            (Strings{"Character_afromaz", "Character_devil", "Character_voxelkiner", "Character_speed"}));

  // These keys unlock the four offers still listed; the devil's is Unlocked_Ghost. The value "x"
  // is enough, since the presence of the key decides.
  for (const char* k : {"Unlocked_African", "Unlocked_Ghost", "Unlocked_Voxelkin", "Unlocked_SS"}) {
    h.prefs().set_string(k, "x");
  }
  gui().Check_Unlocked_Items();
  EXPECT_TRUE(gui().unlockedC.empty());
}

TEST_F(RosterTrial, TheDebugLinesTellTheSelectionAndTheRecordAndChangeNothing) {
  h.prefs().set_string("Instantiate_Devil", "InDe");
  h.prefs().set_string("CharacterToRestore", "Instantiate_Maze");
  h.prefs().set_string("CharacterStringToRestore", "InMa");
  const auto before = roster_keys();
  // Emptied so that the lines found below were written by the debug call and not by the menu's
  // start.
  hm::log::clear();
  gui().Debug_Save_Current_Character();
  EXPECT_TRUE(hm::log::contains("Instantiate_Devil"));
  EXPECT_TRUE(hm::log::contains("inDe"));
  EXPECT_TRUE(hm::log::contains("Instantiate_Maze / InMa"));
  EXPECT_EQ(roster_keys(), before);
}

}  // namespace
