// The game-services service between the game and its backend: each sign-in request gets exactly
// one completion, at the end of a frame on the frame thread, whatever the backend does (answers
// at once, from another thread, twice, never because it is replaced, or there is no backend).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/game_services.hpp"
#include "support/fake_game_services.hpp"

namespace {

// Puts the service between recorded completions and a fake backend that answers when told to. A
// request goes in through sign_in(), the fake's answer is held by the service, and h.step()
// delivers it, so each test checks the outcomes on both sides of a step. The service's own record
// supplies the counts a completion cannot see, such as dropped answers.
class GameServicesService : public ::testing::Test {
protected:
  hm::Harness h;
  // One service for the whole test, even when its backend is set or replaced. It comes from the
  // harness's world, so h has to be declared first.
  hm::GameServices& services = hm::game_services(h.world());
  std::vector<bool> outcomes;
  // Filled together with outcomes, so equal indices belong to the same answer.
  std::vector<std::thread::id> threads;

  void SetUp() override {
    hm::reset_process_state();
    hm::log::clear();
    h.load(0, "menu", [](hm::World& w) { w.create("Holder"); });
  }

  hm::SignInCompletion recording() {
    return [this](bool ok) {
      outcomes.push_back(ok);
      threads.push_back(std::this_thread::get_id());
    };
  }
};

TEST_F(GameServicesService, AnAnswerGivenAtOnceArrivesAtTheEndOfTheFrameNotInsideTheCall) {
  test::FakeGameServices* fake = test::start_fake_game_services(h.world());
  fake->answer_at_once = true;
  services.sign_in(recording());
  EXPECT_TRUE(outcomes.empty()) << "the completion ran inside sign_in";
  // The request counts as pending until its completion has been delivered, although the backend
  // has already answered.
  EXPECT_TRUE(services.sign_in_pending());
  h.step();
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_FALSE(services.sign_in_pending());
  EXPECT_EQ(services.record().sign_ins_succeeded, 1);
}

TEST_F(GameServicesService, AnAnswerFromAnotherThreadIsDeliveredOnTheFrameThread) {
  test::FakeGameServices* fake = test::start_fake_game_services(h.world());
  services.sign_in(recording());
  std::thread worker([fake] { fake->answer(false); });
  // Joined before the step, so the answer is certain to be waiting when the frame runs and the
  // test does not depend on timing.
  worker.join();
  EXPECT_TRUE(outcomes.empty());
  h.step();
  ASSERT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_EQ(threads[0], std::this_thread::get_id());
}

TEST_F(GameServicesService, ASecondAnswerToOneRequestIsDropped) {
  test::FakeGameServices* fake = test::start_fake_game_services(h.world());
  services.sign_in(recording());
  // The id is kept so that this one request can be answered three times.
  const std::uint64_t request = fake->open_requests.front();
  fake->answer_sign_in(request, true);
  fake->answer_sign_in(request, false);
  h.step();
  // This answer comes after the delivery, the one above before it. Both count as duplicates, hence
  // 2, and the first answer stands.
  fake->answer_sign_in(request, false);
  h.step();
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(services.record().duplicate_answers, 2);
}

TEST_F(GameServicesService, WithoutABackendASignInFailsAtTheEndOfTheFrame) {
  services.sign_in(recording());
  EXPECT_TRUE(outcomes.empty());
  EXPECT_FALSE(services.signed_in());
  h.step();
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  // Reports and screens without a backend are recorded and go nowhere.
  services.report_score("board", 5);
  services.show_leaderboards();
  EXPECT_EQ(services.record().scores.size(), 1u);
  EXPECT_EQ(services.record().leaderboards_shown, 1);
  EXPECT_FALSE(services.screen());
}

TEST_F(GameServicesService, RequestsTheReplacedBackendLeavesOpenFailOnce) {
  test::FakeGameServices* fake = test::start_fake_game_services(h.world());
  services.sign_in(recording());
  services.sign_in(recording());
  fake->answer(true);  // the first is answered; the second never will be by this backend
  // Replaced while the first answer still waits for the end of the frame: that answer is kept, and
  // only the request left open is turned into a failure.
  services.set_backend(nullptr);
  h.step();
  EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
  // A further frame shows that the failure is not delivered again.
  h.step();
  EXPECT_EQ(outcomes.size(), 2u);
}

TEST_F(GameServicesService, ACompletionWhoseOwnerIsGoneIsNotCalled) {
  test::FakeGameServices* fake = test::start_fake_game_services(h.world());
  hm::Object* holder = h.object("Holder");
  // The completion is tied to this component, which goes away with its object before the backend
  // answers.
  auto& owner = holder->add<hm::Component>();
  services.sign_in(owner, recording());
  holder->destroy();
  h.step();
  fake->answer(true);
  h.step();
  EXPECT_TRUE(outcomes.empty());
  // Skipping the completion must still close the request, or the service would stay pending.
  EXPECT_FALSE(services.sign_in_pending());
}

TEST_F(GameServicesService, ACompletionThatAsksAgainIsAnsweredTheFrameAfter) {
  test::FakeGameServices* fake = test::start_fake_game_services(h.world());
  fake->answer_at_once = false;
  int asked = 0;
  std::function<void(bool)> again = [&](bool) {
    if (++asked < 3) services.sign_in(again);
  };
  services.sign_in(again);
  h.step();
  EXPECT_EQ(asked, 1);
  h.step();
  EXPECT_EQ(asked, 2);
  h.step();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(services.record().sign_in_requests, 3);
}

}  // namespace
