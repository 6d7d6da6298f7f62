/*
 * Turns an object into a text path and finds it again by counting objects with the same path in
 * the World's list order. Both directions must skip the same objects, which is why they share
 * present(). A number holds only while earlier twins keep their names, parents and places in the
 * list.
 */
#include "platform/core/object_path.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace hm {
namespace {
// Objects whose destroy has not been asked for, active or not: an inactive twin still holds its
// place in the numbering.
bool present(const Object& object) { return !object.destroy_pending(); }
}  // namespace

std::string object_path(const Object& object) {
  std::string path = object.name;
  for (const Object* up = object.parent(); up != nullptr; up = up->parent()) path = up->name + "/" + path;
  return path;
}

std::string unique_object_path(const World& world, const Object& object) {
  const std::string path = object_path(object);
  int same = 0;
  for (const auto& other : world.objects()) {
    if (other.get() == &object) break;
    if (present(*other) && object_path(*other) == path) ++same;
  }
  // With one earlier twin, same is 1 and the suffix is #2; the first holder gets none.
  return same == 0 ? path : path + "#" + std::to_string(same + 1);
}

Object* find_by_unique_path(const World& world, std::string_view path) {
  std::string_view base = path;
  int wanted = 1;
  if (const auto hash = path.rfind('#'); hash != std::string_view::npos) {
    const std::string_view number = path.substr(hash + 1);
    int n = 0;
    bool digits = !number.empty() && number.size() < 6;
    for (char c : number) {
      if (c < '0' || c > '9') digits = false;
      n = n * 10 + (c - '0');
    }
    // Gate#2 means the second Gate. A suffix that is not a number of at least 2 with at most five
    // digits, as in Gate#1 or Gate#b, stays part of the name.
    if (digits && n >= 2) {
      base = path.substr(0, hash);
      wanted = n;
    }
  }
  int seen = 0;
  for (const auto& object : world.objects()) {
    if (!present(*object) || object_path(*object) != base) continue;
    if (++seen == wanted) return object.get();
  }
  return nullptr;
}

}  // namespace hm
