#pragma once
// `hedra-maze prefs ...`: look at and change the preference store from a terminal, for support
// and for testing by hand.
//
//   list                              one "key<TAB>type<TAB>value" line per key, sorted by key
//   get KEY                           the value alone; exit 1 and no output when KEY is absent
//   set KEY int|float|string VALUE    write KEY with that type
//   delete KEY                        remove KEY (fine when absent)
//   reset                             remove every key
//
// Floats print in the shortest form that reads back to the same 32-bit float; strings print
// as stored. Bad arguments print one error naming the bad word to `err`, change nothing and
// return 2. Success returns 0.
#include <ostream>
#include <string>
#include <vector>

#include "platform/prefs/preferences.hpp"

namespace hm {

int run_prefs_command(const std::vector<std::string>& args, Preferences& prefs, std::ostream& out,
                      std::ostream& err);

}  // namespace hm
