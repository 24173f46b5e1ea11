#include "test_clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/platform.h"

namespace kova::test {

namespace {

std::mutex lock;
std::condition_variable changed;
bool held = false;
uint64_t pausesBegun = 0;  // since the clock was last held

void Pause(uint32_t, const std::atomic<bool> &ended) {
  std::unique_lock<std::mutex> guard(lock);
  ++pausesBegun;
  changed.notify_all();
  changed.wait(guard, [&ended] { return !held || ended.load(); });
}

void Wake() {
  // Taken and released, so that a pause that has not yet seen `ended` set
  // is already waiting, and is woken.
  { std::lock_guard<std::mutex> guard(lock); }
  changed.notify_all();
}

const platform::PromptClock testClock = {Pause, Wake};

}  // namespace

void UseTestClock() { platform::UsePromptClock(&testClock); }

HeldClock::HeldClock() {
  std::lock_guard<std::mutex> guard(lock);
  held = true;
  pausesBegun = 0;
}

HeldClock::~HeldClock() { Release(); }

bool HeldClock::WaitForPauses(uint64_t count) {
  std::unique_lock<std::mutex> guard(lock);
  return changed.wait_for(guard, std::chrono::seconds(10),
                          [count] { return pausesBegun >= count; });
}

void HeldClock::Release() {
  {
    std::lock_guard<std::mutex> guard(lock);
    held = false;
  }
  changed.notify_all();
}

}  // namespace kova::test
