#pragma once
// "Nahrát jízdu…": records a run from a sound input of the sound server, with the main window's
// detection settings, a live view of the signal with its threshold lines, a level meter that
// warns of clipping, the engine speed and its trace over the last 30 s from the pulses found as
// the samples arrive (the analysis's own detection), elapsed time and size, and an optional stop
// after some seconds without pulses. The samples stream to disk; after Stop the recording is
// handed to the main window, which opens it as the open command does.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "analysis/live_detection.h"
#include "analysis/pulse_detection.h"
#include "base/settings_store.h"
#include "recordings/recording_writer.h"
#include "ui/dialogs.h"
#include "ui/drawing_surface.h"
#include "ui/my_button.h"
#include "ui/sound_input.h"

namespace torqvista {

class Trans;

// Settings of the window, under the program's application name.
inline constexpr const char* kRecordingSection = "Recording";
inline constexpr const char* kRecordingDeviceKey = "Device";
inline constexpr const char* kRecordingFormatKey = "Format";

class frm_nahravani : public QWidget {
    Q_OBJECT

  public:
    // Called after Stop with the recording kept and the detection settings used.
    using Recorded = std::function<void(const QString& path, const DetectionInputs& detection)>;

    frm_nahravani(Trans& trans, SettingsStore& settings, MessagePresenter& messages,
                  const DetectionInputs& detection, const QString& suggestedPath, Recorded recorded,
                  QWidget* parent = nullptr);
    ~frm_nahravani() override;

    bool Recording() const { return writer_.Recording(); }
    // The chosen format (the list's entries: 44100/22050 Hz × 16/8 bits × mono/stereo).
    RecordingFormat Format() const;
    // What the live view showed at the last refresh (tests, benchmarks).
    float ShownSpeed() const { return shownSpeed_; }
    std::uint64_t ShownSamples() const { return shownSamples_; }
    int Refreshes() const { return refreshes_; }
    // The time from Start to the first samples drawn.
    std::optional<std::chrono::microseconds> FirstSamplesAfter() const { return firstShown_; }

    void Start();
    // Stops from the event loop, never from inside the sound input's delivery.
    void RequestStop();

  signals:
    // A recording started (true) or ended (false).
    void recordingChanged(bool recording);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Build();
    void FillDevices();
    void Refresh();
    void Stop(const std::string& reason);
    void ShowReadouts(float speed, double seconds);
    void DrawSignal(const std::vector<std::uint8_t>& samples);
    void DrawLevel(double peak, bool clipped);
    void DrawTrace(const std::deque<LivePulse>& pulses, double now);
    DetectionInputs ReadDetection() const;
    void SetIdle(bool idle);
    void Show(MessageIcon icon, const std::string& czech);

    Trans& trans_;
    SettingsStore& settings_;
    MessagePresenter& messages_;
    Recorded recorded_;

    QComboBox* cmbvstup_ = nullptr;
    QComboBox* cmbformat_ = nullptr;
    QLineEdit* txtsoubor_ = nullptr;
    QLineEdit* txtspicka_ = nullptr;
    QLineEdit* txtklid_ = nullptr;
    QLineEdit* txtvzorku_ = nullptr;
    QLineEdit* txpomer_ = nullptr;
    QCheckBox* Check1_ = nullptr;
    QCheckBox* Check2_ = nullptr;
    QCheckBox* chkauto_ = nullptr;
    QLineEdit* txtauto_ = nullptr;
    DrawingSurface* pctsignal_ = nullptr;
    DrawingSurface* pcturoven_ = nullptr;
    DrawingSurface* pctprubeh_ = nullptr;
    QLabel* lblprebuzeni_ = nullptr;
    QLabel* lblotacky_ = nullptr;
    QLabel* lblcas_ = nullptr;
    QLabel* lblvelikost_ = nullptr;
    MyButton* cmdstart_ = nullptr;
    MyButton* cmdstop_ = nullptr;
    QTimer refresh_;

    // Shared with the sound input's thread.
    std::mutex mutex_;
    std::unique_ptr<LiveDetection> live_;
    LiveDetectionInputs liveInputs_;
    RecordingWriter writer_;
    SoundInput input_;
    bool stopRequested_ = false;
    std::string stopReason_;

    RecordingFormat format_;
    QString target_;
    DetectionInputs detection_;
    double autoStopSeconds_ = 0;
    float lastPulseTime_ = 0;
    bool clipShown_ = false;
    std::chrono::steady_clock::time_point clipUntil_;
    std::chrono::steady_clock::time_point started_;
    std::optional<std::chrono::microseconds> firstShown_;
    float shownSpeed_ = 0;
    std::uint64_t shownSamples_ = 0;
    int refreshes_ = 0;
    bool recordingShown_ = false;  // what recordingChanged last told
};

}  // namespace torqvista
