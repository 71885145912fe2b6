// The recording window against a private sound server (tests/support/pulse_server.h), driven
// through real widgets offscreen: what is fed is what the file holds and what the main window
// opens. Qt keeps one connection to the sound server per process, and each test starts a server
// of its own: CTest runs every test in a process of its own.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "analysis/pulse_detection.h"
#include "app/frm_nahravani.h"
#include "recordings/recording_loader.h"
#include "recordings/sound_input_messages.h"
#include "recordings/wav_fixture.h"
#include "simulation/run_simulator.h"
#include "support/main_window_fixture.h"
#include "support/pulse_server.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

constexpr int kSecond = 44100 * 2;  // bytes of a second, 16-bit mono

// A simulated run's samples, 16-bit mono at 44100 Hz, then `silence` seconds of silence.
Bytes RunSamples(double silence = 0) {
    SimulationOptions options;
    options.channels = 1;
    const SimulationResult run = SimulateRun(options);
    Bytes samples(run.wav.begin() + 44, run.wav.end());
    samples.insert(samples.end(), static_cast<std::size_t>(silence * kSecond), 0);
    return samples;
}

std::vector<float> PulseSamples(const Bytes& file) {
    WorkingState state;
    state.RecordingPath = "run.wav";
    state.SampleBuffer = LoadRecordingBytes("run.wav", file).SampleBuffer;
    RunPulseDetection(state, 40, 20, 60, LiveDetectionInputs{});
    return state.PulseSample;
}

class RecordWindowTest : public test::MainWindowFixture<> {
  protected:
    void SetUp() override {
        test::RedirectSettings(settingsDir);
        CreateSession();
    }
    frm_main* Start() {
        frm_main* w = session->Start();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // Opens the recording window by its key and sets it to record into `target` from the test
    // server's input.
    frm_nahravani* OpenRecorder(const fs::path& target) {
        QTest::keyClick(window(), Qt::Key_R, Qt::ControlModifier);
        frm_nahravani* r = window()->findChild<frm_nahravani*>();
        EXPECT_NE(r, nullptr);
        if (r == nullptr) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(r));
        auto* input = r->findChild<QComboBox*>(QStringLiteral("cmbvstup"));
        const int at = input->findData(QStringLiteral("tvtest"));
        EXPECT_GE(at, 0);
        input->setCurrentIndex(at);
        r->findChild<QLineEdit*>(QStringLiteral("txtsoubor"))
            ->setText(QString::fromStdString(target.string()));
        return r;
    }
    void ClickIn(QWidget* w, const char* name) {
        QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        QTest::mouseClick(c, Qt::LeftButton);
    }
    // Waits until the main window has opened `path` and finished the command.
    void WaitOpened(const fs::path& path) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window()->state().RecordingPath == path.string(); }, 10000));
        window()->WaitForCommand();
    }

    test::TempDir dir;
};

// Recorded through the window, the file holds what was fed from its first byte; the live view
// showed the speed of the analysis's own pulses; after Stop the main window opens the file as
// the open command does and its analysis finds the pulses of what was fed.
TEST_F(RecordWindowTest, RecordsWhatWasFedAndOpensIt) {
    test::PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    const Bytes fed = RunSamples();
    server.Feed(fed);
    Start();
    const fs::path target = dir / "run.wav";
    frm_nahravani* r = OpenRecorder(target);
    ASSERT_NE(r, nullptr);
    for (const char* name : {"cmdstart", "cmdstop"}) {
        auto* b = r->findChild<MyButton*>(QString::fromLatin1(name));
        EXPECT_EQ(b->accessibleName(), b->caption());
    }
    EXPECT_EQ(r->findChild<QLineEdit*>(QStringLiteral("txtsoubor"))->accessibleName(),
              QStringLiteral("Soubor:"));
    ClickIn(r, "cmdstart");
    ASSERT_TRUE(r->Recording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->ShownSamples() >= 3u * 44100; }, 10000));
    EXPECT_GT(r->ShownSpeed(), 1000);
    EXPECT_TRUE(r->FirstSamplesAfter().has_value());
    EXPECT_TRUE(r->findChild<QLabel*>(QStringLiteral("lblotacky"))
                    ->text()
                    .endsWith(QStringLiteral(" ot/min")));
    // The live views: the peak threshold's line in red across the signal view at its level, the
    // signal in black over it, and the speed trace in its colour.
    const auto* signal = r->findChild<DrawingSurface*>(QStringLiteral("pctsignal"));
    const QImage& picture = signal->image();
    const int peakRow = static_cast<int>((128 - 40) * signal->scaleHeight() / 256);
    int red = 0, black = 0;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            black += picture.pixelColor(x, y) == Qt::black;
            // Within a pixel of the level, whichever way it rounds.
            red += std::abs(y - peakRow) <= 1 && picture.pixelColor(x, y) == QColor(255, 0, 0);
        }
    }
    EXPECT_GT(red, picture.width() / 2);
    EXPECT_GT(black, picture.width());
    const QImage& trace = r->findChild<DrawingSurface*>(QStringLiteral("pctprubeh"))->image();
    int traced = 0;
    for (int x = 0; x < trace.width(); ++x)
        for (int y = 0; y < trace.height(); ++y)
            traced += trace.pixelColor(x, y) == QColor(0, 0, 128);
    EXPECT_GT(traced, 10);

    ClickIn(r, "cmdstop");
    WaitOpened(target);
    const Bytes file = test::ReadBytes(target);
    ASSERT_GT(file.size(), 44u + 3 * kSecond);
    const Bytes prefix(fed.begin(), fed.begin() + static_cast<long>(file.size() - 44));
    EXPECT_EQ(file, test::WavFile(1, 1, 44100, 16, prefix));
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Information);
    EXPECT_EQ(PulseSamples(file), PulseSamples(test::WavFile(1, 1, 44100, 16, prefix)));
    QTest::mouseClick(Control("MyButton1"), Qt::LeftButton);
    window()->WaitForCommand();
    EXPECT_EQ(window()->state().CurveLast, 100);
}

// With the automatic stop ticked, a second without pulses ends the recording and opens it.
TEST_F(RecordWindowTest, StopsByItselfAfterSecondsWithoutPulses) {
    test::PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    const Bytes fed = RunSamples(3);
    server.Feed(fed);
    Start();
    const fs::path target = dir / "auto.wav";
    frm_nahravani* r = OpenRecorder(target);
    ASSERT_NE(r, nullptr);
    r->findChild<QCheckBox*>(QStringLiteral("chkauto"))->setChecked(true);
    r->findChild<QLineEdit*>(QStringLiteral("txtauto"))->setText(QStringLiteral("1"));
    ClickIn(r, "cmdstart");
    WaitOpened(target);
    // The test server hands the samples over faster than they were sung, so the stop falls
    // where the window next looks: a second or more into the silence, at most its end.
    const Bytes file = test::ReadBytes(target);
    const std::size_t run = fed.size() - 3 * kSecond;
    EXPECT_GE(file.size(), 44 + run + kSecond);
    EXPECT_EQ(file,
              test::WavFile(1, 1, 44100, 16,
                            Bytes(fed.begin(), fed.begin() + static_cast<long>(file.size() - 44))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window()->findChild<frm_nahravani*>() == nullptr; }));
}

// A server that goes away mid-recording ends it with a message; what was recorded is kept and
// opened.
TEST_F(RecordWindowTest, AServerStoppedMidRecordingKeepsWhatWasRecorded) {
    test::PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    const Bytes fed = RunSamples();
    server.Feed(Bytes(fed.begin(), fed.begin() + kSecond));
    Start();
    const fs::path target = dir / "cut.wav";
    frm_nahravani* r = OpenRecorder(target);
    ASSERT_NE(r, nullptr);
    ClickIn(r, "cmdstart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->ShownSamples() >= 44100; }, 10000));
    server.Stop();
    WaitOpened(target);
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].text, kSoundInputEnded);
    EXPECT_EQ(test::ReadBytes(target),
              test::WavFile(1, 1, 44100, 16, Bytes(fed.begin(), fed.begin() + kSecond)));
}

// Closing the window while it records keeps the recording and opens it.
TEST_F(RecordWindowTest, ClosingWhileRecordingKeepsTheRecording) {
    test::PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    const Bytes fed = RunSamples();
    server.Feed(fed);
    Start();
    const fs::path target = dir / "closed.wav";
    frm_nahravani* r = OpenRecorder(target);
    ASSERT_NE(r, nullptr);
    ClickIn(r, "cmdstart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->ShownSamples() >= 44100; }, 10000));
    r->close();
    WaitOpened(target);
    const Bytes file = test::ReadBytes(target);
    ASSERT_GT(file.size(), 44u + kSecond);
    EXPECT_EQ(file,
              test::WavFile(1, 1, 44100, 16,
                            Bytes(fed.begin(), fed.begin() + static_cast<long>(file.size() - 44))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window()->findChild<frm_nahravani*>() == nullptr; }));
}

// While it records, the main window cannot be rebuilt in another language (that would end the
// recording); a recording that ends while a command runs in the main window opens once that
// command has handed back its result, not under it.
TEST_F(RecordWindowTest, TheMainWindowWaitsForTheRecordingAndTheRecordingForItsCommand) {
    test::PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    const Bytes fed = RunSamples();
    server.Feed(fed);
    Start();
    const fs::path other = dir / "other.wav";
    test::WriteBytes(other, test::WavFile(1, 1, 44100, 16, fed));
    const fs::path target = dir / "live.wav";
    frm_nahravani* r = OpenRecorder(target);
    ASSERT_NE(r, nullptr);
    ClickIn(r, "cmdstart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->ShownSamples() >= 44100; }, 10000));
    auto* english = Control<QAction>("mnuenglish");
    EXPECT_FALSE(english->isEnabled());
    EXPECT_TRUE(window()->CommandRunning());

    chooser.next = QString::fromStdString(other.string());
    Click("MyButton3");
    r->close();
    EXPECT_NE(window()->state().RecordingPath, target.string());
    EXPECT_TRUE(window()->CommandRunning());
    WaitOpened(target);
    EXPECT_TRUE(english->isEnabled());
    EXPECT_FALSE(window()->CommandRunning());
}

// With no recording open the file is offered where it can be written: the documents folder,
// or the home folder where there is none (the server's folder is this test's home).
TEST_F(RecordWindowTest, TheFileOfferedLiesInAFolderThatExists) {
    test::PulseServer server;
    ASSERT_TRUE(server.ready()) << server.log();
    Start();
    QTest::keyClick(window(), Qt::Key_R, Qt::ControlModifier);
    frm_nahravani* r = window()->findChild<frm_nahravani*>();
    ASSERT_NE(r, nullptr);
    const QString offered = r->findChild<QLineEdit*>(QStringLiteral("txtsoubor"))->text();
    EXPECT_TRUE(QFileInfo(offered).absoluteDir().exists()) << offered.toStdString();
    EXPECT_EQ(QFileInfo(offered).absolutePath(), QDir::homePath());
}

// In another language each box and list is named by its label as it reads there, and each
// button by its caption.
TEST_F(RecordWindowTest, ControlsAreNamedAsTheyReadInTheWindowsLanguage) {
    test::PulseServer server;
    server.Stop();
    Start();
    Control<QAction>("mnuenglish")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->trans().Language == "EN"; }));
    QTest::keyClick(window(), Qt::Key_R, Qt::ControlModifier);
    frm_nahravani* r = window()->findChild<frm_nahravani*>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->findChild<QLineEdit*>(QStringLiteral("txtsoubor"))->accessibleName(),
              QStringLiteral("File:"));
    int named = 0;
    for (QLabel* l : r->findChildren<QLabel*>()) {
        if (l->buddy() == nullptr ||
            l->buddy() == r->findChild<QWidget*>(QStringLiteral("txtauto")))
            continue;
        EXPECT_EQ(l->buddy()->accessibleName(), l->text().simplified())
            << l->objectName().toStdString();
        ++named;
    }
    EXPECT_EQ(named, 7);
    for (const char* name : {"cmdstart", "cmdstop"}) {
        auto* b = r->findChild<MyButton*>(QString::fromLatin1(name));
        EXPECT_EQ(b->accessibleName(), b->caption());
    }
}

// Without a server there is no input: Start says so and writes nothing.
TEST_F(RecordWindowTest, NoServerIsSaidBeforeAnythingStarts) {
    test::PulseServer server;
    server.Stop();
    Start();
    const fs::path target = dir / "none.wav";
    QTest::keyClick(window(), Qt::Key_R, Qt::ControlModifier);
    frm_nahravani* r = window()->findChild<frm_nahravani*>();
    ASSERT_NE(r, nullptr);
    r->findChild<QLineEdit*>(QStringLiteral("txtsoubor"))
        ->setText(QString::fromStdString(target.string()));
    ClickIn(r, "cmdstart");
    EXPECT_FALSE(r->Recording());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kNoSoundInput);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace torqvista
