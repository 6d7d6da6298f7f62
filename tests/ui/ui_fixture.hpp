#pragma once
// Small scenes for the interface input tests: a canvas at the reference resolution (so canvas
// units are screen pixels on the harness's 1280 × 720 screen), buttons placed by their centre,
// and a main camera at the origin looking along +z with boxes to tap in front of it.
#include <string>

#include "platform/core/object.hpp"
#include "platform/headless/harness.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/keyboard_target.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"

namespace hm::testing {

class UiScene {
public:
  explicit UiScene(Harness& h) : h_(h) { h.load(0, "menu", [](World&) {}); }

  Object& canvas() {
    if (!canvas_) {
      canvas_ = &h_.world().create("Canvas");
      canvas_->add<Canvas>();
    }
    return *canvas_;
  }

  // A button of `size` whose centre is at `centre` (screen pixels); every press counts.
  Button& button(const std::string& name, Vec2 centre, Vec2 size = {160, 60}) {
    Object& o = h_.world().create(name, &canvas());
    auto& layout = o.add<RectLayout>();
    layout.offset = centre - Vec2{640, 360};
    layout.size = size;
    auto& b = o.add<Button>();
    b.on_click = [this, name] { presses += name + " "; };
    h_.world().settle();
    return b;
  }

  Camera& camera() {
    if (!camera_) {
      Object& o = h_.world().create("Camera_Menu");
      o.tag = "MainCamera";
      camera_ = &o.add<Camera>();
      h_.world().settle();
    }
    return *camera_;
  }

  // A box of side `size` at `position`, optionally a keyboard target.
  Object& box(const std::string& name, Vec3 position, float size = 1, bool target = false) {
    camera();
    Object& o = h_.world().create(name);
    o.transform.set_position(position);
    o.add<BoxCollider>().size = {size, size, size};
    if (target) o.add<KeyboardTarget>();
    h_.world().settle();
    return o;
  }

  std::string presses;  // names of the pressed buttons, in order, each followed by a space

private:
  Harness& h_;
  Object* canvas_ = nullptr;
  Camera* camera_ = nullptr;
};

}  // namespace hm::testing
