#pragma once
// A ticker the test fires itself, in place of a window's QtTicker: the test decides when the
// interval has passed, and nothing waits on the clock.

#include "ui/ticker.h"

namespace torqvista::test {

class ManualTicker : public Ticker {
  public:
    // Ticks as the timer would at the end of its interval; false (and nothing happens) when the
    // ticker is not running.
    bool Fire() {
        if (!Active()) return false;
        Tick();
        return true;
    }
    int starts = 0;

  private:
    void Arm(std::chrono::milliseconds, bool) override { ++starts; }
    void Disarm() override {}
};

}  // namespace torqvista::test
