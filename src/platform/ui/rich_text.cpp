#include "platform/ui/rich_text.hpp"

#include <algorithm>
#include <cctype>

namespace hm {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append(TextLine& line, std::string_view text, Color color) {
  if (text.empty()) return;
  if (!line.runs.empty() && line.runs.back().color == color) {
    line.runs.back().text += text;
  } else {
    line.runs.push_back({std::string(text), color});
  }
}

}  // namespace

std::string TextLine::plain() const {
  std::string out;
  for (const auto& run : runs) out += run.text;
  return out;
}

std::optional<Color> parse_color(std::string_view name) {
  if (!name.empty() && name.front() == '#') {
    const std::string_view hex = name.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
      const int hi = hex_digit(hex[i * 2]), lo = hex_digit(hex[i * 2 + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
  }
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNames[] = {
      {"red", {1, 0, 0, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}}, {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},         {"white", {1, 1, 1, 1}},           {"black", {0, 0, 0, 1}},
      {"orange", {1, 0.65f, 0, 1}},   {"cyan", {0, 1, 1, 1}},            {"magenta", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  const std::string key = lower(name);
  for (const auto& n : kNames) {
    if (key == n.name) return n.color;
  }
  return std::nullopt;
}

std::vector<TextLine> parse_rich_text(std::string_view text, Color base, bool rich) {
  std::vector<TextLine> lines(1);
  std::vector<Color> stack{base};
  std::size_t i = 0;
  std::size_t plain_start = 0;
  auto flush = [&](std::size_t end) {
    append(lines.back(), text.substr(plain_start, end - plain_start), stack.back());
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      flush(i);
      lines.emplace_back();
      plain_start = ++i;
      continue;
    }
    if (rich && c == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        const std::string tag_lower = lower(tag);
        bool understood = false;
        if (tag_lower.rfind("color=", 0) == 0) {
          std::string_view value = tag.substr(6);
          if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
          }
          if (auto color = parse_color(value)) {
            flush(i);
            stack.push_back(*color);
            understood = true;
          }
        } else if (tag_lower == "/color" && stack.size() > 1) {
          flush(i);
          stack.pop_back();
          understood = true;
        }
        if (understood) {
          i = close + 1;
          plain_start = i;
          continue;
        }
      }
    }
    ++i;
  }
  flush(text.size());
  return lines;
}

std::vector<TextLine> wrap_lines(const std::vector<TextLine>& lines, float max_width,
                                 const std::function<float(std::string_view)>& measure) {
  std::vector<TextLine> out;
  for (const TextLine& line : lines) {
    if (max_width <= 0 || measure(line.plain()) <= max_width) {
      out.push_back(line);
      continue;
    }
    // Words keep their colour runs; a break point is a space between words.
    struct Piece {
      std::string text;
      Color color;
    };
    std::vector<std::vector<Piece>> words(1);
    for (const TextRun& run : line.runs) {
      std::size_t start = 0;
      while (start <= run.text.size()) {
        const std::size_t space = run.text.find(' ', start);
        const std::size_t end = space == std::string::npos ? run.text.size() : space;
        if (end > start) words.back().push_back({run.text.substr(start, end - start), run.color});
        if (space == std::string::npos) break;
        if (!words.back().empty()) words.emplace_back();
        start = space + 1;
      }
    }
    if (words.back().empty()) words.pop_back();
    TextLine current;
    std::string current_plain;
    for (const auto& word : words) {
      std::string word_plain;
      for (const auto& p : word) word_plain += p.text;
      const std::string candidate = current_plain.empty() ? word_plain : current_plain + " " + word_plain;
      if (!current_plain.empty() && measure(candidate) > max_width) {
        out.push_back(std::move(current));
        current = {};
        current_plain.clear();
      }
      if (!current_plain.empty()) {
        append(current, " ", current.runs.back().color);
        current_plain += " ";
      }
      for (const auto& p : word) append(current, p.text, p.color);
      current_plain += word_plain;
    }
    out.push_back(std::move(current));
  }
  return out;
}

}  // namespace hm
