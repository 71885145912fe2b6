// A long command's hand-over between the worker and the user-interface thread: the result comes
// back on the receiver's thread, a cancelled or stale finish never calls back, and the progress
// and live inputs cross threads. The thread-sanitizer stage runs these too; the worker is held by
// latches, never by time.

#include "app/long_command.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <future>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace torqvista {
namespace {

// Handles events until the command's finish has been handled. The loop does not sleep until an
// event wakes it: the wake-up would order the threads for the thread sanitizer, which must see
// the command's own hand-over alone.
void WaitForFinish(const LongCommand& command) {
    while (command.Running()) {
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
}

TEST(LongCommand, WorkRunsOnAWorkerAndItsResultIsHandedBackOnTheReceiversThread) {
    QObject receiver;
    LongCommand command;
    auto result = std::make_shared<std::vector<int>>();
    std::thread::id workedOn;
    std::thread::id doneOn;
    std::vector<int> seen;
    int calls = 0;
    ASSERT_TRUE(command.Start(
        &receiver,
        [&, result] {
            workedOn = std::this_thread::get_id();
            for (int i = 0; i < 1000; ++i) result->push_back(i);
        },
        [&, result] {
            ++calls;
            doneOn = std::this_thread::get_id();
            seen = *result;
        }));
    EXPECT_TRUE(command.Running());
    WaitForFinish(command);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_EQ(doneOn, std::this_thread::get_id());
    ASSERT_EQ(seen.size(), 1000u);
    EXPECT_EQ(seen.back(), 999);

    // Handled once: more events change nothing, and the next command may start.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(command.Start(
        &receiver, [] {}, [&] { ++calls; }));
    WaitForFinish(command);
    EXPECT_EQ(calls, 2);
}

TEST(LongCommand, ASecondCommandIsRefusedWhileOneRuns) {
    QObject receiver;
    LongCommand command;
    std::latch release(1);
    int firstDone = 0, secondRan = 0;
    ASSERT_TRUE(command.Start(
        &receiver, [&] { release.wait(); }, [&] { ++firstDone; }));
    EXPECT_FALSE(command.Start(
        &receiver, [&] { ++secondRan; }, [&] { ++secondRan; }));
    release.count_down();
    WaitForFinish(command);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondRan, 0);
}

TEST(LongCommand, CancelStopsTheWorkAtItsNextReportAndNothingIsHandedBack) {
    QObject receiver;
    LongCommand command;
    std::latch reporting(1);
    int reports = 0, done = 0;
    ASSERT_TRUE(command.Start(
        &receiver,
        [&] {
            for (std::uint64_t i = 0;; ++i) {
                command.Report(i % 100, 100, 1);
                if (++reports == 10) reporting.count_down();
            }
        },
        [&] { ++done; }));
    reporting.wait();
    command.Cancel();
    EXPECT_FALSE(command.Running());
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 0);
    EXPECT_GE(reports, 10);
    EXPECT_EQ(command.Phase(), 1);
}

// The work ended and posted its finish, but the command was cancelled before the finish was
// handled: that finish neither calls back nor ends the next command early.
TEST(LongCommand, AFinishQueuedBeforeACancelIsIgnoredEvenWhileTheNextCommandRuns) {
    QObject receiver;
    LongCommand command;
    int firstDone = 0, secondDone = 0;
    ASSERT_TRUE(command.Start(
        &receiver, [] {}, [&] { ++firstDone; }));
    command.Cancel();  // joins the worker: its finish is posted by now

    std::latch release(1);
    ASSERT_TRUE(command.Start(
        &receiver, [&] { release.wait(); }, [&] { ++secondDone; }));
    QCoreApplication::processEvents();  // delivers the first command's finish
    EXPECT_TRUE(command.Running());
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 0);
    release.count_down();
    WaitForFinish(command);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
}

TEST(LongCommand, AResultIsDroppedWhenItsReceiverIsGone) {
    LongCommand command;
    auto receiver = std::make_unique<QObject>();
    std::latch release(1);
    int done = 0;
    ASSERT_TRUE(command.Start(
        receiver.get(), [&] { release.wait(); }, [&] { ++done; }));
    receiver.reset();
    release.count_down();
    WaitForFinish(command);
    EXPECT_EQ(done, 0);
}

TEST(LongCommand, ProgressAndLiveInputsCrossBetweenTheThreads) {
    QObject receiver;
    LongCommand command;
    std::latch reported(1), changed(1);
    LiveDetectionInputs readByWork;
    LiveDetectionInputs live;
    live.ttl = false;
    live.invert = false;
    live.pulsesPerRev = "2";
    command.SetLiveInputs(live);
    ASSERT_TRUE(command.Start(&receiver,
                              [&] {
                                  command.Report(25, 100, 3);
                                  reported.count_down();
                                  changed.wait();
                                  command.ReadLiveInputs(readByWork);
                              },
                              {}));
    reported.wait();
    EXPECT_DOUBLE_EQ(command.Fraction(), 0.25);
    EXPECT_EQ(command.Phase(), 3);
    live.ttl = true;
    live.invert = true;
    live.pulsesPerRev = "4";
    command.SetLiveInputs(live);
    changed.count_down();
    WaitForFinish(command);
    EXPECT_TRUE(readByWork.ttl);
    EXPECT_TRUE(readByWork.invert);
    EXPECT_EQ(readByWork.pulsesPerRev, "4");
}

// A command made and destroyed while its work runs: the destructor cancels and waits.
TEST(LongCommand, DestroyingARunningCommandCancelsItsWork) {
    QObject receiver;
    int done = 0;
    std::promise<void> unwound;
    {
        LongCommand command;
        std::latch reporting(1);
        ASSERT_TRUE(command.Start(
            &receiver,
            [&] {
                struct Unwound {
                    std::promise<void>& p;
                    ~Unwound() { p.set_value(); }
                } guard{unwound};
                reporting.count_down();
                for (;;) command.Report(1, 2);
            },
            [&] { ++done; }));
        reporting.wait();
    }
    EXPECT_EQ(unwound.get_future().wait_for(std::chrono::seconds(0)), std::future_status::ready);
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace torqvista
