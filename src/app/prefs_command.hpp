#pragma once
// `hedra-maze prefs ...`: look at and change the preference store from a terminal, for support
// and for testing by hand.
//
//   list                              one "key<TAB>type<TAB>value" line per key, sorted by key
//   get KEY                           the value alone; exit 1 and no output when KEY is absent
//   set KEY int|float|string VALUE    write KEY with that type (KEY may not hold a tab or a
//                                     line break: the listing could not show it)
//   delete KEY                        remove KEY (fine when absent)
//   reset                             remove every key
//
// Floats print in the shortest form that reads back to the same 32-bit float; strings print
// as stored. Exit codes:
//   0  done (for set, delete and reset: the change is in the file)
//   1  get: the key is absent
//   2  bad arguments: one error naming the bad word, nothing opened or changed
//   3  the store cannot be used: a path that is not a file, a store written by a newer version
//      (left as it is), or for list/get a damaged or foreign file (left as it is: only the
//      changing commands set such a file aside and start afresh, salvaging what they can)
//   4  set, delete or reset could not be saved (the store is locked for longer than the busy
//      timeout, the disk is full, the file or its folder is read-only); the reason is printed
// The tool takes no lock: it works beside a running game, whose next read sees its change.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/prefs/preferences.hpp"

namespace hm {

// Runs the command against `prefs`.
int run_prefs_command(const std::vector<std::string>& args, Preferences& prefs, std::ostream& out,
                      std::ostream& err);

// Checks the arguments, then opens the store at `store` as the command needs it (list and get
// only read; see open_store()) and runs the command.
int run_prefs_tool(const std::vector<std::string>& args, const std::filesystem::path& store,
                   std::ostream& out, std::ostream& err);

}  // namespace hm
