/*
 * Translates between keys and their text names by scanning one constant table in either direction,
 * and derives the list of keys from that table at compile time. A new key needs a row here to have
 * a name, be found by it and appear in the list.
 */
#include "platform/input/keys.hpp"

#include <array>

namespace hm {
namespace {

struct Named {
  Key key;
  std::string_view name;
};

// Rows follow the enum's declaration order, which all_keys promises; the lookups don't depend on
// it.
constexpr std::array kNames{
    Named{Key::Escape, "escape"},     Named{Key::Enter, "enter"},         Named{Key::KeypadEnter, "keypad_enter"},
    Named{Key::Space, "space"},       Named{Key::Up, "up"},               Named{Key::Down, "down"},
    Named{Key::Left, "left"},         Named{Key::Right, "right"},         Named{Key::W, "w"},
    Named{Key::A, "a"},               Named{Key::S, "s"},                 Named{Key::D, "d"},
    Named{Key::T, "t"},               Named{Key::Q, "q"},                 Named{Key::Plus, "plus"},
    Named{Key::Minus, "minus"},       Named{Key::KeypadPlus, "keypad_plus"}, Named{Key::KeypadMinus, "keypad_minus"},
    Named{Key::Back, "back"},
    Named{Key::PadA, "pad_a"},        Named{Key::PadY, "pad_y"},          Named{Key::PadStart, "pad_start"},
    Named{Key::PadBack, "pad_back"},  Named{Key::PadUp, "pad_up"},        Named{Key::PadDown, "pad_down"},
    Named{Key::PadLeft, "pad_left"},  Named{Key::PadRight, "pad_right"},
    Named{Key::Digit1, "1"},          Named{Key::Digit2, "2"},            Named{Key::Digit3, "3"},
    Named{Key::Digit4, "4"},          Named{Key::C, "c"},
};

constexpr std::array<Key, kNames.size()> keys_of() {
  std::array<Key, kNames.size()> out{};
  for (std::size_t i = 0; i < kNames.size(); ++i) out[i] = kNames[i].key;
  return out;
}
constexpr auto kKeys = keys_of();

}  // namespace

std::string_view key_name(Key key) {
  for (const auto& n : kNames) {
    if (n.key == key) return n.name;
  }
  // Reached for a key without a row. No row has this name, so key_named does not turn it back into
  // a key.
  return "?";
}

// The match is exact, case included: "up" gives Key::Up, "Up" gives nullopt.
std::optional<Key> key_named(std::string_view name) {
  for (const auto& n : kNames) {
    if (n.name == name) return n.key;
  }
  return std::nullopt;
}

std::span<const Key> all_keys() { return kKeys; }

}  // namespace hm
