// The clock of the plugin's prompts in test programs: no test waits a real
// second for a prompt to pass. The clock runs as fast as the prompts want it
// to (each pause passes at once) unless a test holds it; while held, a
// prompt's pause lasts until the test lets the clock run again or the
// prompt is ended, and the test can wait until a prompt has begun.
#pragma once

#include <cstdint>

namespace kova::test {

// Puts the prompts of the plugin on the test clock, for the whole program.
void UseTestClock();

// Holds the clock for the life of the object.
class HeldClock {
 public:
  HeldClock();
  ~HeldClock();
  HeldClock(const HeldClock &) = delete;
  HeldClock &operator=(const HeldClock &) = delete;

  // Waits until this many pauses have begun since the clock was held;
  // false when they have not within ten seconds, so that a task that never
  // prompts fails its test instead of hanging it.
  bool WaitForPauses(uint64_t count);
  // The clock runs again: the pause in progress ends, and later ones pass
  // at once.
  void Release();
};

}  // namespace kova::test
