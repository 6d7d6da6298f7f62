#pragma once
// A bare World with an in-memory preference store, and helpers that place colliders in it.
// Nothing here steps the world: tests settle or step frames themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"

namespace test {

// Writes the trigger and contact calls its object receives into a shared journal, as
// "<own object> enter <other object>/<other tag>".
class PhysicsLog : public hm::Component {
public:
  explicit PhysicsLog(std::vector<std::string>& journal) : journal_(journal) {}

  void on_trigger_enter(hm::Collider& other) override { note("enter", other); }
  void on_trigger_leave(hm::Collider& other) override { note("leave", other); }
  void on_mover_contact(const hm::MoverContact& contact) override {
    contacts.push_back(contact);
    note("contact", *contact.collider);
  }

  std::vector<hm::MoverContact> contacts;

private:
  void note(const char* what, hm::Collider& other) {
    journal_.push_back(object().name + " " + what + " " + other.object().name + "/" +
                       other.object().tag);
  }
  std::vector<std::string>& journal_;
};

class PhysicsTest : public ::testing::Test {
protected:
  hm::Preferences prefs{std::make_unique<hm::MemoryStore>()};
  hm::World world{prefs};
  std::vector<std::string> journal;

  hm::PhysicsWorld& physics() { return hm::physics(world); }

  hm::Object& place(const std::string& name, const hm::Vec3& position,
                    const hm::Vec3& euler_degrees = {0, 0, 0}) {
    hm::Object& o = world.create(name);
    o.transform.local_position = position;
    o.transform.set_local_euler_angles(euler_degrees);
    return o;
  }

  hm::BoxCollider& box(const std::string& name, const hm::Vec3& position, const hm::Vec3& size,
                       const hm::Vec3& euler_degrees = {0, 0, 0}) {
    auto& b = place(name, position, euler_degrees).add<hm::BoxCollider>();
    b.size = size;
    return b;
  }

  hm::SphereCollider& sphere(const std::string& name, const hm::Vec3& position, float radius) {
    auto& s = place(name, position).add<hm::SphereCollider>();
    s.radius = radius;
    return s;
  }

  hm::CharacterMover& mover(const std::string& name, const hm::Vec3& position,
                            float radius = 0.5f, float height = 2.0f) {
    auto& m = place(name, position).add<hm::CharacterMover>();
    m.radius = radius;
    m.height = height;
    return m;
  }

  PhysicsLog& log_on(hm::Object& o) { return o.add<PhysicsLog>(journal); }

  // Journal entries since the last call.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(journal);
    return out;
  }
};

}  // namespace test
