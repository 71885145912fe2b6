#include "app/long_command.h"

#include <QMetaObject>

#include "base/file_io.h"

namespace torqvista {

// A plain object with a slot invoked by name: posting it allocates and fills the event inside Qt,
// and the call reads nothing the worker wrote.
class LongCommand::Relay : public QObject {
    Q_OBJECT
  public:
    explicit Relay(LongCommand& command) : command_(command) {}
  public slots:
    void finish() { command_.Finish(); }

  private:
    LongCommand& command_;
};

LongCommand::LongCommand() : relay_(std::make_unique<Relay>(*this)) {}

LongCommand::~LongCommand() { Cancel(); }

bool LongCommand::Start(QObject* receiver, std::function<void()> work, std::function<void()> done) {
    if (running_) return false;
    if (thread_.joinable()) thread_.join();
    running_ = true;
    cancel_ = false;
    fraction_ = 0;
    phase_ = 0;
    done_ = std::move(done);
    receiver_ = receiver;
    if (receiver != nullptr && relay_->thread() != receiver->thread())
        relay_->moveToThread(receiver->thread());
    const std::uint64_t generation = ++generation_;
    thread_ = std::thread([this, generation, work = std::move(work)] {
        // A save into a FIFO nobody reads must not hold Cancel() for ever.
        const AbandonableWrites abandonable(cancel_);
        try {
            work();
        } catch (const LongCommandCancelled&) {
            return;  // Cancel() is waiting for the thread; nothing is handed back.
        }
        finished_.store(generation, std::memory_order_release);
        QMetaObject::invokeMethod(relay_.get(), "finish", Qt::QueuedConnection);
    });
    return true;
}

void LongCommand::Finish() {
    // A finish of a cancelled command, or one already handled, does nothing.
    if (!running_ || finished_.load(std::memory_order_acquire) != generation_) return;
    if (thread_.joinable()) thread_.join();
    running_ = false;
    auto done = std::move(done_);
    done_ = nullptr;
    // The receiver is gone: the result is dropped.
    if (done && receiver_) done();
}

void LongCommand::Cancel() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
    running_ = false;
    done_ = nullptr;
    ++generation_;  // a finish already queued for the cancelled work does nothing
}

void LongCommand::Report(std::uint64_t done, std::uint64_t total, int phase) {
    if (cancel_.load(std::memory_order_relaxed)) throw LongCommandCancelled{};
    fraction_.store(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0,
                    std::memory_order_relaxed);
    phase_.store(phase, std::memory_order_relaxed);
}

void LongCommand::SetLiveInputs(const LiveDetectionInputs& live) {
    ttl_ = live.ttl;
    invert_ = live.invert;
    std::lock_guard lock(pulsesMutex_);
    pulsesPerRev_ = live.pulsesPerRev;
}

void LongCommand::ReadLiveInputs(LiveDetectionInputs& live) const {
    live.ttl = ttl_.load();
    live.invert = invert_.load();
    std::lock_guard lock(pulsesMutex_);
    live.pulsesPerRev = pulsesPerRev_;
}

}  // namespace torqvista

#include "long_command.moc"
