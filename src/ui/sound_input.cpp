/*
 * Records from one sound input on a worker thread that has its own event loop. Start checks the
 * device and format, then creates the audio source on that thread and waits until it has started.
 * Each readyRead hands all pending bytes to the data function on that thread. A stop caused by an
 * error outside Stop calls the ended function. Stop queues the final drain and stop on the worker
 * thread. It keeps that loop running for kAfterStopMs, then quits the thread. The caller waits for
 * the thread to end before deleting anything.
 */
#include "ui/sound_input.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "base/file_error.h"

namespace torqvista {

namespace {

// How long the input's thread keeps its event loop after the stop.
constexpr int kAfterStopMs = 200;

// An 8-bit format becomes unsigned 8-bit, and every other bit count becomes signed 16-bit. The
// rate and channel count pass through unchanged.
QAudioFormat ToQt(const RecordingFormat& format) {
    QAudioFormat f;
    f.setSampleRate(format.rate);
    f.setChannelCount(format.channels);
    f.setSampleFormat(format.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return f;
}

}  // namespace

// The data and ended functions are set before the thread starts. The audio objects are then used
// only on `thread`, apart from the final deletions in Stop.
struct SoundInput::Worker {
    QThread thread;
    QObject* context = nullptr;  // lives on `thread`
    QAudioSource* source = nullptr;
    QPointer<QIODevice> io;  // the source deletes it when the stream fails
    DataFunction data;
    EndFunction ended;
    // Set by Stop before it stops the source, so the state handler does not report a requested
    // stop as an ended input.
    bool stopping = false;

    // Reads whatever is pending and skips the call when nothing is. After a failure `io` is null,
    // so a late call does nothing.
    void Deliver() {
        if (io == nullptr) return;
        const QByteArray bytes = io->readAll();
        if (!bytes.isEmpty())
            data({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size())});
    }
};

SoundInput::SoundInput() = default;

SoundInput::~SoundInput() { Stop(); }

std::vector<SoundInputDevice> SoundInput::Devices() {
    std::vector<SoundInputDevice> out;
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        out.push_back({device.id().toStdString(), device.description().toStdString()});
    return out;
}

bool SoundInput::Running() const { return worker_ != nullptr; }

std::optional<MessageText> SoundInput::Start(const std::string& id, const RecordingFormat& format,
                                             DataFunction data, EndFunction ended) {
    // A second Start first winds down the running input, so only one worker exists at a time.
    Stop();
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (inputs.isEmpty()) return MessageText{kNoSoundInput, {}};
    QAudioDevice device;
    // An empty id takes the first input. Otherwise only an exact id match is taken, and no match
    // leaves `device` null.
    for (const QAudioDevice& d : inputs) {
        if (id.empty() || d.id().toStdString() == id) {
            device = d;
            break;
        }
    }
    if (device.isNull()) return MessageText{kSoundInputMissing, {id}};
    const QAudioFormat qtFormat = ToQt(format);
    if (!device.isFormatSupported(qtFormat))
        return MessageText{kSoundFormatRefused, {device.id().toStdString()}};

    auto worker = std::make_unique<Worker>();
    worker->data = std::move(data);
    worker->ended = std::move(ended);
    worker->thread.setObjectName(QStringLiteral("sound input"));
    worker->context = new QObject;
    worker->context->moveToThread(&worker->thread);
    worker->thread.start();
    Worker* w = worker.get();
    bool started = false;
    // The blocking connection makes this thread wait until the lambda has run, which is why
    // `started` can be captured by reference and read afterwards.
    QMetaObject::invokeMethod(
        w->context,
        [w, device, qtFormat, &started] {
            w->source = new QAudioSource(device, qtFormat, w->context);
            // Periods of 40 ms: the live view sees the first samples within its goal of 100 ms.
            w->source->setBufferSize(qtFormat.bytesForDuration(40000));
            w->io = w->source->start();
            // On failure `started` stays false. The half-built source stays a child of `context`
            // for Stop's cleanup.
            if (w->io == nullptr || w->source->error() != QAudio::NoError) return;
            QObject::connect(w->io, &QIODevice::readyRead, w->context, [w] { w->Deliver(); });
            QObject::connect(w->source, &QAudioSource::stateChanged, w->context,
                             [w](QAudio::State state) {
                                 // Only a stop with an error that Stop did not ask for counts as
                                 // an ended input.
                                 if (state != QAudio::StoppedState || w->stopping ||
                                     w->source->error() == QAudio::NoError)
                                     return;
                                 w->io = nullptr;
                                 if (w->ended) w->ended();
                             });
            started = true;
        },
        Qt::BlockingQueuedConnection);
    // The worker is kept even when starting failed, so that Stop can quit its thread and delete
    // its objects.
    worker_ = std::move(worker);
    if (!started) {
        Stop();
        return MessageText{kSoundInputNotStarted, {}};
    }
    return std::nullopt;
}

void SoundInput::Stop() {
    if (!worker_) return;
    Worker* w = worker_.get();
    // Queued and not blocking: the wait below returns only after the timer has fired and quit the
    // thread.
    QMetaObject::invokeMethod(
        w->context,
        [w] {
            w->stopping = true;
            if (w->source != nullptr && w->io != nullptr) {
                w->Deliver();
                w->source->stop();
            }
            // The timer belongs to `context`, so it fires in the worker's loop. This keeps that
            // loop alive for the client library's late callbacks.
            QTimer::singleShot(kAfterStopMs, w->context, [w] {
                delete w->source;
                w->source = nullptr;
                w->io = nullptr;
                w->thread.quit();
            });
        },
        Qt::QueuedConnection);
    w->thread.wait();
    // The thread has ended: its objects can go from here.
    delete w->context;
    worker_.reset();
}

}  // namespace torqvista
