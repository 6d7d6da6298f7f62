// The frame thread's queue and the tasks of the outside services: work posted from other threads
// runs on the frame thread at the World's fixed point, in the order posted; nothing runs once
// the World is gone; a continuation runs once, wherever the task completes.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/main_thread.hpp"
#include "platform/headless/harness.hpp"

namespace {

TEST(MainThreadQueue, PostsFromManyThreadsRunOnTheFrameThreadInTheirOrder) {
  hm::Harness h;
  const auto queue = hm::main_thread(h.world()).queue();
  const std::thread::id frame_thread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(4);  // only touched on the frame thread
  std::atomic<int> off_thread{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        queue->post([&, t, i] {
          if (std::this_thread::get_id() != frame_thread) ++off_thread;
          seen[static_cast<std::size_t>(t)].push_back(i);
        });
      }
    });
  }
  for (std::thread& p : posters) p.join();
  EXPECT_EQ(queue->waiting(), 800u);
  h.step();
  EXPECT_EQ(queue->waiting(), 0u);
  EXPECT_EQ(off_thread.load(), 0);
  for (const auto& one : seen) {
    ASSERT_EQ(one.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(one[static_cast<std::size_t>(i)], i);
  }
}

// Posted while the queue runs: the next frame, so a task that posts again cannot spin a frame.
TEST(MainThreadQueue, APostFromATaskWaitsForTheNextFrame) {
  hm::Harness h;
  hm::MainThread& main = hm::main_thread(h.world());
  std::vector<long> frames;
  main.post([&] {
    frames.push_back(h.world().current_frame());
    main.post([&] { frames.push_back(h.world().current_frame()); });
  });
  h.step(3);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST(MainThreadQueue, NothingRunsOnceTheWorldIsGone) {
  std::shared_ptr<hm::MainThreadQueue> queue;
  bool ran = false;
  {
    hm::Harness h;
    queue = hm::main_thread(h.world()).queue();
    queue->post([&] { ran = true; });
  }
  EXPECT_TRUE(queue->closed());
  EXPECT_FALSE(queue->post([&] { ran = true; }));
  EXPECT_EQ(queue->drain(), 0u);
  EXPECT_FALSE(ran);
}

TEST(Task, AContinuationRunsOnceOnTheCompletingThreadOrAtOnce) {
  hm::Task<int> task;
  std::atomic<int> runs{0};
  std::thread::id ran_on;
  task.then([&](const hm::Task<int>& t) {
    ran_on = std::this_thread::get_id();
    runs += t.result_or(0);
  });
  std::thread worker([task] {
    task.complete(5);
    task.complete(7);  // a second completion is ignored
  });
  const std::thread::id worker_id = worker.get_id();
  worker.join();
  EXPECT_EQ(runs.load(), 5);
  EXPECT_EQ(ran_on, worker_id);
  // Attached after completion: runs here, at once.
  task.then([&](const hm::Task<int>& t) { runs += t.result_or(0); });
  EXPECT_EQ(runs.load(), 10);
}

TEST(Task, OnMainRunsAtTheNextFrameAndIsCancelledWithoutAQueue) {
  hm::Harness h;
  hm::Task<bool> work;
  bool ran = false;
  const hm::Task<bool> after = work.then_on_main(hm::main_thread(h.world()).queue(), [&](const hm::Task<bool>& t) {
    ran = t.is_faulted();
  });
  std::thread([work] { work.fail(); }).join();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(after.is_completed());
  h.step();
  EXPECT_TRUE(ran);
  EXPECT_EQ(after.status(), hm::TaskStatus::Completed);

  hm::Task<bool> orphan;
  const hm::Task<bool> never = orphan.then_on_main(std::weak_ptr<hm::MainThreadQueue>(), [](const hm::Task<bool>&) {});
  orphan.complete(true);
  EXPECT_TRUE(never.is_canceled());
}

}  // namespace
