#pragma once
// A component that writes every lifecycle call it receives into a shared journal, so tests can
// assert the order of calls across objects.
#include <string>
#include <vector>

#include "platform/core/object.hpp"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public hm::Component {
public:
  Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  bool log_frames = false;

  void on_create() override { note("create"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void on_first_frame() override { note("first_frame"); }
  void on_frame() override {
    if (log_frames) note("frame");
  }
  void on_physics_step() override {
    if (log_frames) note("physics");
  }
  void on_destroy() override { note("destroy"); }

private:
  void note(const char* what) { journal_.push_back(label_ + ":" + what); }
  Journal& journal_;
  std::string label_;
};

}  // namespace test
