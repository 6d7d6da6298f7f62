#pragma once
// Plain log lines: "[level] text". Everything goes through one sink so that the harness can
// read the log and the window build can mirror it to the terminal.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hm::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
// Kept with the other lines but not written to stderr (the caller has said it there in its own
// words).
void keep(Level level, std::string_view text);

// Lines are written to stderr unless quiet; every line is also kept in memory for tests.
void set_quiet(bool quiet);
const std::vector<Line>& lines();
void clear();
bool contains(std::string_view fragment);

}  // namespace hm::log
