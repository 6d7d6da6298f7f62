#pragma once
// Rich text as labels show it: "\n" breaks lines and "<COLOR=NAME>…</COLOR>" (or
// "<color=#RRGGBB>…</color>") colours what it encloses; tags nest. A tag that is not one of
// these, or a colour that is not known, stays in the text as written, so a typo is visible
// instead of swallowed. Long lines are wrapped at spaces to fit a width.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace hm {

struct TextRun {
  std::string text;
  Color color;
  bool operator==(const TextRun&) const = default;
};

struct TextLine {
  std::vector<TextRun> runs;
  std::string plain() const;
  bool operator==(const TextLine&) const = default;
};

// Named colours ("RED", "yellow", …) and "#RRGGBB" / "#RRGGBBAA".
std::optional<Color> parse_color(std::string_view name);

// Splits `text` into lines of coloured runs; with `rich` off, tags are plain text. Empty runs
// are dropped; an empty line has no runs.
std::vector<TextLine> parse_rich_text(std::string_view text, Color base, bool rich = true);

// Breaks lines wider than `max_width` at spaces (a single word wider than that stays whole on
// its own line). `measure` gives the width of a piece of text.
std::vector<TextLine> wrap_lines(const std::vector<TextLine>& lines, float max_width,
                                 const std::function<float(std::string_view)>& measure);

}  // namespace hm
