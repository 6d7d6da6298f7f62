/*
 * Keeps log lines in one process-wide list and, unless quiet, echoes them to stderr as they
 * arrive. The three level functions go through write(), while keep() appends straight to the list.
 * lines() hands out that list itself, so a later append or clear() can invalidate references into
 * it.
 */
#include "platform/core/log.hpp"

#include <cstdio>

namespace hm::log {
namespace {

struct Sink {
  bool quiet = false;
  std::vector<Line> lines;
};

Sink& sink() {
  static Sink instance;
  return instance;
}

const char* label(Level level) {
  switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "?";
}

void write(Level level, std::string_view text) {
  auto& s = sink();
  s.lines.push_back({level, std::string(text)});
  if (!s.quiet) {
    // A string_view need not end in a null byte, so the length is passed explicitly.
    std::fprintf(stderr, "[%s] %.*s\n", label(level), static_cast<int>(text.size()), text.data());
  }
}

}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }
void keep(Level level, std::string_view text) { sink().lines.push_back({level, std::string(text)}); }
void set_quiet(bool quiet) { sink().quiet = quiet; }
const std::vector<Line>& lines() { return sink().lines; }
void clear() { sink().lines.clear(); }

bool contains(std::string_view fragment) {
  for (const auto& line : sink().lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace hm::log
