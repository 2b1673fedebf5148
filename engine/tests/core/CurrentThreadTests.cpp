// [CurrentThread] ids and names of the process's threads, as log lines show them.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/CurrentThread.h"

namespace engine {
namespace {

// Assumes gtest runs the test body on the process's main thread, which has id 1.
TEST(CurrentThread, TheMainThreadIsOneNamedMainAndEveryOtherThreadGetsItsOwnId) {
  EXPECT_EQ(CurrentThread::Id(), 1);
  EXPECT_EQ(CurrentThread::Name(), "main");

  int firstId = 0, secondId = 0;
  std::string unnamed, named;
  std::thread first([&] {
    firstId = CurrentThread::Id();
    // Asking twice on one thread must not hand out a second id.
    EXPECT_EQ(CurrentThread::Id(), firstId) << "an id is the thread's for good";
    unnamed = CurrentThread::Name();
    CurrentThread::SetName("AndroidNativeGate");
    named = CurrentThread::Name();
  });
  // Joining before the second thread starts fixes the order in which ids are given, and shows that
  // an ended thread's id is not reused.
  first.join();
  std::thread second([&] { secondId = CurrentThread::Id(); });
  second.join();

  EXPECT_GT(firstId, 1);
  EXPECT_GT(secondId, firstId);
  EXPECT_EQ(unnamed, "");
  EXPECT_EQ(named, "AndroidNativeGate");
  EXPECT_EQ(CurrentThread::Name(), "main") << "naming one thread leaves the others as they were";
}

}  // namespace
}  // namespace engine
