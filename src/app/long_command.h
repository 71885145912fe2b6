#pragma once
// A long command's work (a recording's conversion, the analysis, a save) on a worker thread, so
// the window stays responsive and no click can touch what the work reads: the work gets its own
// copies of its inputs and hands its result back on the user-interface thread. The live inputs
// the work re-reads while it runs (TTL, invert, pulses per revolution) are set from the UI
// thread and read by the worker through atomics and a lock.
//
// The hand-back is an explicit release and acquire: the worker stores the finished command's
// number (release) before it posts the finish, and the UI thread loads it (acquire) before it
// touches anything the work wrote. Qt's event queue synchronises too, but with locks that
// checking tools such as the thread sanitizer cannot see; the posted call carries no data of its
// own, so nothing the worker wrote is read before that acquire.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "analysis/pulse_detection.h"

namespace torqvista {

// Thrown from a progress report when the command is being cancelled; the work unwinds and its
// result is dropped.
struct LongCommandCancelled {};

class LongCommand {
  public:
    // Made on the UI thread, where the finishes are handled.
    LongCommand();
    ~LongCommand();
    LongCommand(const LongCommand&) = delete;
    LongCommand& operator=(const LongCommand&) = delete;

    bool Running() const { return running_; }

    // Runs `work` on a worker thread, then `done` on the thread of `receiver` (the UI thread)
    // unless the command was cancelled or `receiver` is gone by then. Refused (false) while
    // another command runs.
    bool Start(QObject* receiver, std::function<void()> work, std::function<void()> done);

    // Asks the work to stop at its next progress report, or at once where it waits to write into
    // a FIFO or a full pipe, and waits for the thread to end; `done` is not called.
    void Cancel();

    // Called by the work (worker thread): records the progress for the bar and throws
    // LongCommandCancelled when the command is being cancelled.
    void Report(std::uint64_t done, std::uint64_t total, int phase = 0);

    // The fraction done and the phase, for the UI thread's bar.
    double Fraction() const { return fraction_.load(std::memory_order_relaxed); }
    int Phase() const { return phase_.load(std::memory_order_relaxed); }

    // The live detection inputs: set by the controls' change handlers on the UI thread, read by
    // the detection at every progress report.
    void SetLiveInputs(const LiveDetectionInputs& live);
    void ReadLiveInputs(LiveDetectionInputs& live) const;

  private:
    class Relay;
    void Finish();

    std::thread thread_;
    bool running_ = false;
    std::uint64_t generation_ = 0;
    // The number of the last command whose work ended: written by the worker (release), read by
    // the UI thread (acquire).
    std::atomic<std::uint64_t> finished_{0};
    std::function<void()> done_;
    QPointer<QObject> receiver_;
    // Receives the posted finishes on the UI thread; it outlives the worker (the destructor
    // cancels first), so the worker never posts to a deleted object.
    std::unique_ptr<Relay> relay_;
    std::atomic<bool> cancel_{false};
    std::atomic<double> fraction_{0};
    std::atomic<int> phase_{0};

    std::atomic<bool> ttl_{false};
    std::atomic<bool> invert_{false};
    mutable std::mutex pulsesMutex_;
    std::string pulsesPerRev_ = "2";
};

}  // namespace torqvista
