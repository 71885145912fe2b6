// The program's ticker on a real QTimer: a zero interval ticks at the event loop's next pass, so
// the loop waits for events, never for time.

#include "ui/ticker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "support/manual_ticker.h"

namespace torqvista {
namespace {

using std::chrono::milliseconds;

// Pumps the event loop, blocking for each new event, until the predicate holds; if the awaited
// tick never comes, the test hangs rather than times out.
void RunUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(QtTicker, SingleShotTicksOnceAndStands) {
    QtTicker ticker(Qt::PreciseTimer);
    EXPECT_EQ(ticker.TimerType(), Qt::PreciseTimer);
    int ticks = 0;
    ticker.OnTick([&] { ++ticks; });
    ticker.SetSingleShot(true);
    // With a zero interval the timer is due at the loop's next pass, so RunUntil returns without
    // waiting on wall time.
    ticker.SetInterval(milliseconds(0));
    ticker.Start();
    EXPECT_TRUE(ticker.Active());
    RunUntil([&] { return ticks > 0; });
    EXPECT_FALSE(ticker.Active());
    // Extra passes give a second tick the chance to arrive, so the count of one proves the single
    // shot really stood.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
}

TEST(QtTicker, RepeatingTicksUntilStoppedAndAStopBeforeTheTickHoldsIt) {
    QtTicker ticker;
    EXPECT_EQ(ticker.TimerType(), Qt::CoarseTimer);
    int ticks = 0;
    ticker.OnTick([&] {
        // Stopping inside the handler on the third tick ends the repeat before a fourth can be
        // queued.
        if (++ticks == 3) ticker.Stop();
    });
    ticker.Start();
    RunUntil([&] { return ticks == 3; });
    EXPECT_FALSE(ticker.Active());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 3);

    ticker.Start();
    // Stopping before any event pass cancels the pending tick, so the count stays at three.
    ticker.Stop();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 3);
}

TEST(Ticker, ARunningTickerRestartsWithANewIntervalAndAStoppedOneWaitsForStart) {
    // The manual ticker counts Start calls in starts and fires only on request; Fire returns false
    // while stopped.
    test::ManualTicker ticker;
    ticker.SetInterval(milliseconds(30));
    EXPECT_EQ(ticker.starts, 0);
    EXPECT_FALSE(ticker.Fire());
    ticker.Start();
    ticker.SetInterval(milliseconds(40));
    // One start came from Start and the second from the restart that SetInterval made on the
    // running ticker.
    EXPECT_EQ(ticker.starts, 2);
    EXPECT_EQ(ticker.Interval(), milliseconds(40));
    ticker.Stop();
    ticker.SetInterval(milliseconds(50));
    // Once stopped, a new interval is only stored, so starts does not grow.
    EXPECT_EQ(ticker.starts, 2);
    EXPECT_FALSE(ticker.Fire());
}

}  // namespace
}  // namespace torqvista
