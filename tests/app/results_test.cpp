// The main window's commands that keep the results, driven as a user drives them: the saves of
// the digitised run, the data and chart exports, and the report with its preview window, real
// widgets offscreen, a simulated recording, a scripted file chooser and a message recorder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "app/frm_tisk.h"
#include "app/program_session.h"
#include "cli/run_cli.h"
#include "output/data_export.h"
#include "output/report_page.h"
#include "recordings/dig_writer.h"
#include "recordings/recording_loader.h"
#include "support/main_window_fixture.h"
#include "support/pdf_facts.h"
#include "support/temp_dir.h"
#include "translation/codepage.h"
#include "ui/my_button.h"
#include "ui/qt_settings_store.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;

// Runs `inside` on the modal window the next step opens, once it is up.
void WhileModal(const std::function<void(QWidget*)>& inside) {
    QTimer::singleShot(0, [inside] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        inside(modal);
    });
}

class ResultsTest : public test::MainWindowFixture<> {
  protected:
    void SetUp() override {
        test::RedirectSettings(settingsDir);
        recording = dir / "run.wav";
        const std::string error = test::WriteSimulatedRun(recording);
        ASSERT_TRUE(error.empty()) << error;
        CreateSession();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(session->Start()));
    }

    // Opens and analyses the simulated run; the loaded-file notice is dropped.
    void Measure() {
        Open(recording);
        Analyse();
        ASSERT_EQ(window()->state().CurveLast, 100);
        messages.shown.clear();
    }
    std::string Path(const std::string& suffix) const { return recording.string() + suffix; }

    // The window closes before the recording's folder is removed.
    void TearDown() override { session.reset(); }

    test::TempDir dir;
    fs::path recording;
};

// "Importovat nahrávku…", also offered after the open command refuses a recording (48 kHz 24-bit
// here): converted on the worker and opened under its own name, it analyses like the same run
// recorded at 44.1 kHz, and the outputs lie beside it. A file that is no sound gives the
// converter's reason.
TEST_F(ResultsTest, ImportOpensAnyRecordingUnderItsOwnName) {
    frm_main* w = window();
    Measure();
    const float pulses = w->state().PulseCount;
    const double power = w->state().MaxPower;

    const fs::path flac = dir / "run48.wav";
    const auto written =
        test::RunCli({"simulate", flac.string(), "--rate", "48000", "--format", "pcm24"});
    ASSERT_EQ(written.status, 0) << written.err;
    // Refused by the open command, which offers the import; "no" leaves everything as it was.
    Open(flac);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0], "Nahrávku v tomto formátu lze importovat. Importovat ji?");
    EXPECT_EQ(w->state().RecordingPath, recording.string());
    messages.shown.clear();

    // "Yes": imported, and the loaded-file notice follows the refusal.
    messages.answer = true;
    Open(flac);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].icon, MessageIcon::Information);
    EXPECT_EQ(w->state().RecordingPath, flac.string());
    EXPECT_EQ(w->measurement().kind(), RecordingKind::Converted);
    EXPECT_EQ(Control<QLabel>("Label6")->text().toStdString(), flac.string());
    Analyse();
    ASSERT_EQ(w->state().CurveLast, 100);
    EXPECT_NEAR(w->state().PulseCount, pulses, 2);
    EXPECT_NEAR(w->state().MaxPower, power, power * 0.02);
    Click("MyButton4");
    EXPECT_TRUE(fs::exists(flac.string() + ".dat"));

    messages.shown.clear();
    const fs::path text = dir / "notes.wav";
    test::WriteBytes(text, {'n', 'o', 't', 'e', 's'});
    chooser.next = QString::fromStdString(text.string());
    Control<QAction>("mnuimport")->trigger();
    EXPECT_TRUE(chooser.soundExtensions.contains(QStringLiteral("flac")));
    EXPECT_TRUE(chooser.soundExtensions.contains(QStringLiteral("wav")));
    w->WaitForCommand();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_NE(messages.shown[0].text.find(text.string()), std::string::npos);
    EXPECT_EQ(w->state().RecordingPath, flac.string());
}

TEST_F(ResultsTest, ExportsWriteBesideTheRecordingWithoutAMessage) {
    Measure();
    frm_main* w = window();
    Click("MyButton4");
    EXPECT_EQ(test::ReadText(Path(".dat")), BuildDataFileText(w->state(), w->DecimalSeparator()));

    // The chart file is pct2 as last drawn, also while the large view is open.
    const QImage small = w->pct2()->image();
    Click("MyButton7");
    QTest::mouseClick(w->pct2(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(Control("Frame6")->isVisible());
    fs::remove(Path(".bmp"));
    Click("MyButton7");
    QImage saved(QString::fromStdString(Path(".bmp")), "BMP");
    ASSERT_EQ(saved.size(), small.size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              small.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ResultsTest, FailedExportsAndSavesShowAMessageAndLeaveNothing) {
    Measure();
    WorkingState& s = window()->state();
    // A recording path whose folder is a regular file: no write can succeed there, whoever runs.
    test::WriteBytes(dir / "blocker", {'x'});
    s.RecordingPath = (dir / "blocker" / "run.wav").string();
    const auto before = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{});
    for (const char* command : {"MyButton4", "MyButton7", "MyButton11", "MyButton8", "MyButton2"}) {
        SCOPED_TRACE(command);
        messages.shown.clear();
        Click(command);
        window()->WaitForCommand();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        EXPECT_NE(messages.shown[0].text.find(s.RecordingPath), std::string::npos)
            << messages.shown[0].text;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(Control("Frame1")->isVisible());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no preview without its chart

    // A series left by an analysis that found too few pulses is refused; nothing is written.
    s.RecordingPath = recording.string();
    s.LastPulse = s.PulseCount + 10;
    for (const char* command : {"MyButton8", "MyButton2"}) {
        messages.shown.clear();
        Click(command);
        window()->WaitForCommand();
        ASSERT_EQ(messages.shown.size(), 1u) << command;
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    }
    EXPECT_FALSE(fs::exists(Path("_digi.dig")));
    EXPECT_FALSE(fs::exists(Path("_digi.wav")));
}

// Every file the window cannot open, read or write is reported in the interface language; only
// the file's name and the system's own reason stand as they are, and the loader's rejection
// stays Czech in every language.
TEST_F(ResultsTest, FileErrorsSpeakTheInterfaceLanguage) {
    auto Filled = [](std::string pattern, const std::vector<std::string>& values) {
        for (std::size_t i = values.size(); i-- > 0;)
            pattern.replace(pattern.find("%" + std::to_string(i + 1)), 2, values[i]);
        return pattern;
    };
    struct Language {
        const char* code;
        const char* cannotOpen;  // %1 the file, %2 the reason
        const char* cannotWrite;
        const char* readOnly;
        const char* notAnalysed;
    };
    const Language languages[] = {
        {"CZ", "Soubor \"%1\" nelze otevřít: %2", "Soubor \"%1\" nelze zapsat: %2",
         "soubor je jen pro čtení",
         "poslední analýza neskončila, takže není co uložit, proveďte analýzu znovu"},
        {"EN", "Cannot open the file \"%1\": %2", "Cannot write the file \"%1\": %2",
         "the file is read-only",
         "the last analysis did not finish, so there is nothing to save, run the analysis again"},
        {"SK", "Súbor \"%1\" nie je možné otvoriť: %2", "Súbor \"%1\" nie je možné zapísať: %2",
         "súbor je len na čítanie",
         "posledná analýza neskončila, preto nie je čo uložiť, vykonajte analýzu znova"},
    };
    test::WriteBytes(dir / "blocker", {'x'});
    std::vector<unsigned char> badHeader(44, 0);
    test::WriteBytes(dir / "bad.wav", badHeader);
    for (const Language& l : languages) {
        SCOPED_TRACE(l.code);
        session.reset();
        ASSERT_TRUE(settings.SaveValue("Torqvista", "Settings", "Language", l.code));
        CreateSession();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(session->Start()));
        auto shown = [this](const std::function<void()>& step) {
            messages.shown.clear();
            step();
            window()->WaitForCommand();
            EXPECT_EQ(messages.shown.size(), 1u);
            return messages.shown.empty() ? std::string() : messages.shown.back().text;
        };
        const std::string missing = (dir / "missing.wav").string();
        EXPECT_EQ(shown([&] { Open(missing); }),
                  Filled(l.cannotOpen, {missing, std::strerror(ENOENT)}));
        EXPECT_EQ(shown([&] { Open(dir.path()); }),
                  Filled(l.cannotOpen, {dir.path().string(), std::strerror(EISDIR)}));
        EXPECT_EQ(shown([&] { Open(dir / "bad.wav"); }), std::string(kWavRejectedMessage));

        Measure();
        WorkingState& s = window()->state();
        s.RecordingPath = (dir / "blocker" / "run.wav").string();
        for (const auto& [command, suffix] :
             std::vector<std::pair<const char*, const char*>>{{"MyButton4", ".dat"},
                                                              {"MyButton7", ".bmp"},
                                                              {"MyButton11", "_report.bmp"},
                                                              {"MyButton8", "_digi.dig"},
                                                              {"MyButton2", "_digi.wav"}}) {
            EXPECT_EQ(shown([&] { Click(command); }),
                      Filled(l.cannotWrite, {s.RecordingPath + suffix, std::strerror(ENOTDIR)}))
                << command;
        }
        s.RecordingPath = recording.string();
        test::WriteBytes(Path(".dat"), {'o', 'l', 'd'});
        fs::permissions(Path(".dat"), fs::perms::owner_read);
        EXPECT_EQ(shown([&] { Click("MyButton4"); }),
                  Filled(l.cannotWrite, {Path(".dat"), l.readOnly}));
        fs::remove(Path(".dat"));
        // The preview's page, with a folder in its place: the preview still opens.
        fs::create_directory(Path("_report.html"));
        WhileModal([](QWidget* modal) { modal->close(); });
        EXPECT_EQ(shown([&] { Click("MyButton11"); }),
                  Filled(l.cannotWrite, {Path("_report.html"), std::strerror(EISDIR)}));
        fs::remove(Path("_report.html"));
        s.LastPulse = s.PulseCount + 10;
        EXPECT_EQ(shown([&] { Click("MyButton8"); }),
                  Filled(l.cannotWrite, {Path("_digi.dig"), l.notAnalysed}));
    }
}

// After a later analysis that failed, the save commands stay enabled but the series is not a
// measured run: a rejected input leaves the rest duration where the last pulse index was, and
// too few pulses leave a partial series. Either save would write a cut-off run as if it were
// whole; both refuse, and no file appears.
TEST_F(ResultsTest, SavesRefuseTheSeriesOfAFailedAnalysis) {
    Measure();
    frm_main* w = window();
    ASSERT_GT(w->state().PulseCount, 200.0f);

    // The peak threshold out of range: the analysis stops at its input check.
    Control<QLineEdit>("txtspicka")->setText(QStringLiteral("200"));
    Analyse();
    ASSERT_EQ(messages.shown.size(), 1u);
    ASSERT_EQ(w->state().LastPulse, 60.0f);
    const std::function<void(WorkingState&)> failures[] = {
        [](WorkingState&) {},
        // Too few pulses with a short rest duration: the index lies within the partial series.
        [](WorkingState& s) {
            s.PulseTime.resize(30);
            s.PulseRpm.resize(30);
            s.PulseValid.assign(30, false);
            s.PulseCount = 30;
            s.LastPulse = 10;
        },
    };
    for (std::size_t f = 0; f < std::size(failures); ++f) {
        failures[f](w->state());
        for (const char* command : {"MyButton8", "MyButton2"}) {
            SCOPED_TRACE(std::string(command) + " after failure " + std::to_string(f));
            ASSERT_TRUE(Control(command)->isEnabled());
            messages.shown.clear();
            Click(command);
            w->WaitForCommand();
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
            EXPECT_NE(messages.shown[0].text.find(recording.string()), std::string::npos);
            EXPECT_FALSE(Control("Frame1")->isVisible());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
        EXPECT_FALSE(fs::exists(Path("_digi.dig")));
        EXPECT_FALSE(fs::exists(Path("_digi.wav")));
    }
}

// A save into a FIFO that nobody reads waits for a reader. Closing the window abandons it at
// once, saves the language and leaves the FIFO as it was. (A reader comes after three seconds,
// so that a close that waits for the save ends the test as a failure, not as a hang.)
TEST_F(ResultsTest, ClosingAbandonsASaveThatWaitsForAReader) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that leaves early must not end the test
    for (const auto& [command, suffix] :
         {std::pair{"MyButton2", "_digi.wav"}, std::pair{"MyButton8", "_digi.dig"}}) {
        SCOPED_TRACE(command);
        if (!session) {
            CreateSession();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(session->Start()));
        }
        Measure();
        ASSERT_EQ(::mkfifo(Path(suffix).c_str(), 0600), 0);
        std::atomic<bool> closed{false};
        std::thread lateReader([&closed, fifo = Path(suffix)] {
            const auto start = std::chrono::steady_clock::now();
            while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (closed) return;
            const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            char buffer[65536];
            while (!closed) {
                pollfd in{fd, POLLIN, 0};
                ::poll(&in, 1, 20);
                if (::read(fd, buffer, sizeof buffer) == 0 && (in.revents & POLLHUP)) break;
            }
            ::close(fd);
        });
        const std::size_t entries = static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}));

        Click(command);
        ASSERT_TRUE(window()->CommandRunning());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer waits now
        const auto start = std::chrono::steady_clock::now();
        window()->close();
        const auto took = std::chrono::steady_clock::now() - start;
        closed = true;
        lateReader.join();
        EXPECT_LT(took, std::chrono::seconds(1));
        EXPECT_FALSE(window()->CommandRunning());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.shown.empty());
        const auto stored = settings.ReadSection("Torqvista", "Settings");
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, (SettingsStore::Pairs{{"Language", "CZ"}}));
        EXPECT_EQ(fs::status(Path(suffix)).type(), fs::file_type::fifo);
        EXPECT_EQ(static_cast<std::size_t>(
                      std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{})),
                  entries);
        fs::remove(Path(suffix));
        session.reset();
    }
}

TEST_F(ResultsTest, SavedDigRecordingAnalysesBackToTheSameSpeeds) {
    Measure();
    const WorkingState original = window()->state();
    Click("MyButton8");
    EXPECT_EQ(Control<QGroupBox>("Frame1")->title(), QStringLiteral("[ Ukládám... ]"));
    window()->WaitForCommand();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(Control("Frame1")->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const std::string dig = test::ReadText(Path("_digi.dig"));
    // The writer's bytes for the window's markers.
    std::string expected;
    const DigitisedSeries series{original.PulseTime,
                                 original.PulseRpm,
                                 original.LastPulse,
                                 {window()->limit1Twips(), window()->limit2Twips(), 7620}};
    ASSERT_FALSE(BuildDigBytes(series, expected));
    ASSERT_EQ(dig, expected);
    const std::size_t written = dig.size() - 44;
    ASSERT_GT(written, 100u);
    EXPECT_NE(dig.find_first_not_of('\0', 44), std::string::npos);

    Click("MyButton2");
    window()->WaitForCommand();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(test::ReadText(Path("_digi.wav")).substr(0, 4), "RIFF");

    Open(Path("_digi.dig"));
    Control<QLineEdit>("txpomer")->setText(QStringLiteral("2"));
    Analyse();
    const WorkingState& back = window()->state();
    // Which original pulses the file holds: the window of the series whose interval bytes are
    // the file's bytes.
    std::vector<int> bytesOf(original.PulseRpm.size(), -1);
    for (std::size_t i = 1; i < bytesOf.size(); ++i) {
        const double t = 8192.0 * (30.0 / original.PulseRpm[i]);
        if (t < 256) bytesOf[i] = static_cast<int>(std::nearbyint(t)) & 255;
    }
    std::size_t first = 0;
    for (std::size_t i = 1; i + written <= bytesOf.size() && first == 0; ++i) {
        bool same = true;
        for (std::size_t k = 0; k < written && same; ++k)
            same = bytesOf[i + k] == static_cast<unsigned char>(dig[44 + k]);
        if (same) first = i;
    }
    ASSERT_NE(first, 0u);
    // Every stored pulse but the first comes back in order, at 245760 / byte rpm: its original
    // speed to within the rounding of the tick count.
    std::size_t k = 0;
    while (dig[44 + k] == 0) ++k;
    std::size_t index = 0;
    for (++k; k < written; ++k) {
        const auto byte = static_cast<unsigned char>(dig[44 + k]);
        if (byte == 0) continue;
        ++index;
        ASSERT_LT(index, back.PulseRpm.size());
        const double rpm = original.PulseRpm[first + k];
        EXPECT_NEAR(back.PulseRpm[index], rpm, rpm * 0.5 / (byte - 0.5)) << "pulse " << index;
        EXPECT_FLOAT_EQ(back.PulseRpm[index], static_cast<float>(245760.0 / byte));
    }
    EXPECT_EQ(index + 1, static_cast<std::size_t>(back.PulseCount));
    EXPECT_GT(index, 100u);

    // The digitised WAV opens and analyses like a recording: one pulse per spike, with the
    // speeds of the run (each interval there is two samples longer than its rounded length).
    const std::vector<float> digRpm = back.PulseRpm;
    const std::string digiWav = test::ReadText(Path("_digi.wav"));
    const auto spikes = std::count(digiWav.begin() + 44, digiWav.end(), '\xFF');
    Open(Path("_digi.wav"));
    Analyse();
    const WorkingState& wav = window()->state();
    ASSERT_EQ(wav.CurveLast, 100);
    EXPECT_NEAR(wav.PulseCount, static_cast<float>(spikes), 2.0f);
    const auto top = [](const std::vector<float>& rpm) {
        return *std::max_element(rpm.begin() + 1, rpm.end());
    };
    EXPECT_NEAR(top(wav.PulseRpm), top(digRpm), top(digRpm) * 0.03);
}

TEST_F(ResultsTest, ReportPreviewWritesShowsAndPrintsAFreshReportAtEveryOpening) {
    Measure();
    frm_main* w = window();
    const std::string html = Path("_report.html");
    const fs::path pdf = dir / "printed.pdf";
    bool seen = false;
    WhileModal([&](QWidget* modal) {
        auto* preview = qobject_cast<frm_tisk*>(modal);
        ASSERT_NE(preview, nullptr);
        seen = true;
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Tisk výsledků"));
        EXPECT_EQ(preview->size(), QSize(frm_tisk::kWidth, frm_tisk::kHeight));
        EXPECT_EQ(preview->MyButton2->caption(), QStringLiteral("Tisk"));
        EXPECT_TRUE(preview->written());
        const std::string page = test::ReadText(html);
        EXPECT_EQ(page.find_first_of("\r\n"), page.size() - 2);
        EXPECT_NE(Cp1250ToUtf8(page).find("<center>Soubor: " + recording.string()),
                  std::string::npos);
        EXPECT_TRUE(
            preview->WebBrowser1->toPlainText().contains(QStringLiteral("Maximální výkon")));

        // "Tisk": the system's dialog, accepted with a PDF file as the printer.
        preview->printer().setOutputFormat(QPrinter::PdfFormat);
        preview->printer().setOutputFileName(QString::fromStdString(pdf.string()));
        WhileModal([](QWidget* dialog) {
            ASSERT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
            qobject_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(preview->MyButton2, Qt::LeftButton);
        QTest::mouseClick(preview->MyButton1, Qt::LeftButton);  // "Konec"
    });
    Click("MyButton11");
    ASSERT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(w->findChildren<frm_tisk*>().isEmpty());  // discarded
    const std::string printed = test::ReadText(pdf);
    EXPECT_EQ(test::PdfPageCount(printed), 1);
    EXPECT_TRUE(test::PdfHasImage(printed));
    // The report's chart is pct2 as drawn.
    QImage chart(QString::fromStdString(Path("_report.bmp")), "BMP");
    EXPECT_EQ(chart.convertToFormat(QImage::Format_RGB32),
              w->pct2()->image().convertToFormat(QImage::Format_RGB32));

    // Closed by its close box, then opened again after a change: a new page is written.
    fs::remove(html);
    Control<QLineEdit>("tvaha")->setText(QStringLiteral("950"));
    for (int opening = 0; opening < 2; ++opening) {
        WhileModal([](QWidget* modal) { modal->close(); });
        Click("MyButton11");
        ASSERT_TRUE(fs::exists(html));
        EXPECT_NE(Cp1250ToUtf8(test::ReadText(html)).find("<td>950</td>"), std::string::npos);
        fs::remove(html);
    }
    EXPECT_TRUE(messages.shown.empty());
}

// "Uložit PDF" beside "Tisk": the chooser is offered the name beside the recording, the chosen
// file is the report on one page with its chart, a cancelled choice writes nothing.
TEST_F(ResultsTest, PreviewSavesTheReportAsThePdfChosen) {
    Measure();
    const fs::path pdf = dir / "chosen.pdf";
    const auto entries = [this] {
        return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{});
    };
    long before = 0;
    bool seen = false;
    WhileModal([&](QWidget* modal) {
        auto* preview = qobject_cast<frm_tisk*>(modal);
        ASSERT_NE(preview, nullptr);
        seen = true;
        MyButton* save = preview->MyButton3;
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->caption(), QStringLiteral("Uložit PDF"));
        EXPECT_EQ(save->accessibleName(), QStringLiteral("Uložit PDF"));
        EXPECT_TRUE(save->isVisible());
        // Left of "Tisk", in its row and of its size, inside the fixed window.
        const QRect print = preview->MyButton2->geometry();
        EXPECT_EQ(save->size(), print.size());
        EXPECT_EQ(save->y(), print.y());
        EXPECT_LT(save->geometry().right(), print.left());
        EXPECT_GE(save->x(), preview->WebBrowser1->x());

        chooser.nextPdf = QString::fromStdString(pdf.string());
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(chooser.pdfCalls, 1);
        EXPECT_EQ(chooser.pdfTitle, QStringLiteral("Uložit PDF"));
        EXPECT_EQ(chooser.pdfSuggested.toStdString(), Path("_report.pdf"));

        before = entries();
        chooser.nextPdf.clear();  // cancelled
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(chooser.pdfCalls, 2);
        EXPECT_EQ(entries(), before);
        modal->close();
    });
    Click("MyButton11");
    ASSERT_TRUE(seen);
    EXPECT_TRUE(messages.shown.empty());
    const std::string saved = test::ReadText(pdf);
    EXPECT_EQ(test::PdfPageCount(saved), 1);
    EXPECT_TRUE(test::PdfHasImage(saved));
    EXPECT_FALSE(fs::exists(Path("_report.pdf")));
}

// A PDF that cannot be written is reported in the interface language, naming the file, and
// leaves no file behind; the preview stays open.
TEST_F(ResultsTest, SavingThePdfThatFailsSaysSoInTheInterfaceLanguage) {
    const struct {
        const char* code;
        const char* caption;
        const char* cannotWrite;  // %1 the file, %2 the reason
    } languages[] = {
        {"CZ", "Uložit PDF", "Soubor \"%1\" nelze zapsat: %2"},
        {"EN", "Save PDF", "Cannot write the file \"%1\": %2"},
        {"SK", "Uložiť PDF", "Súbor \"%1\" nie je možné zapísať: %2"},
    };
    test::WriteBytes(dir / "blocker", {'x'});
    const fs::path pdf = dir / "blocker" / "report.pdf";
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        session->SwitchLanguage(QString::fromLatin1(l.code));
        Measure();
        bool stillOpen = false;
        WhileModal([&](QWidget* modal) {
            auto* preview = qobject_cast<frm_tisk*>(modal);
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->MyButton3->caption(), QString::fromUtf8(l.caption));
            EXPECT_EQ(preview->MyButton3->accessibleName(), QString::fromUtf8(l.caption));
            chooser.nextPdf = QString::fromStdString(pdf.string());
            QTest::mouseClick(preview->MyButton3, Qt::LeftButton);
            EXPECT_EQ(chooser.pdfTitle, QString::fromUtf8(l.caption));
            stillOpen = QApplication::activeModalWidget() == modal;
            modal->close();
        });
        Click("MyButton11");
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        std::string expected = l.cannotWrite;
        expected.replace(expected.find("%1"), 2, pdf.string());
        expected.replace(expected.find("%2"), 2, std::strerror(ENOTDIR));
        EXPECT_EQ(messages.shown[0].text, expected);
        EXPECT_FALSE(fs::exists(pdf));
        EXPECT_TRUE(fs::is_regular_file(dir / "blocker"));
    }
}

TEST_F(ResultsTest, PrintingThatFailsSaysSoAndLeavesNoFile) {
    Measure();
    const fs::path pdf = dir / "missing" / "printed.pdf";
    WhileModal([&](QWidget* modal) {
        auto* preview = qobject_cast<frm_tisk*>(modal);
        ASSERT_NE(preview, nullptr);
        preview->printer().setOutputFormat(QPrinter::PdfFormat);
        preview->printer().setOutputFileName(QString::fromStdString(pdf.string()));
        WhileModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); });
        QTest::mouseClick(preview->MyButton2, Qt::LeftButton);
        modal->close();
    });
    Click("MyButton11");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_NE(messages.shown[0].text.find(pdf.string()), std::string::npos)
        << messages.shown[0].text;
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(ResultsTest, APageThatCannotBeWrittenIsReportedAndShownFromMemory) {
    Measure();
    fs::create_directory(Path("_report.html"));
    WhileModal([](QWidget* modal) {
        auto* preview = qobject_cast<frm_tisk*>(modal);
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->written());
        EXPECT_TRUE(
            preview->WebBrowser1->toPlainText().contains(QStringLiteral("Maximální výkon")));
        modal->close();
    });
    Click("MyButton11");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_NE(messages.shown[0].text.find(Path("_report.html")), std::string::npos);
    EXPECT_TRUE(fs::is_directory(Path("_report.html")));
}

TEST_F(ResultsTest, PreviewFollowsTheLanguage) {
    session->SwitchLanguage(QStringLiteral("EN"));
    Measure();
    WhileModal([](QWidget* modal) {
        auto* preview = qobject_cast<frm_tisk*>(modal);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Print results"));
        EXPECT_EQ(preview->MyButton2->caption(), QStringLiteral("Print"));
        EXPECT_EQ(preview->MyButton1->caption(), QStringLiteral("Exit"));
        EXPECT_EQ(preview->MyButton3->caption(), QStringLiteral("Save PDF"));
        EXPECT_TRUE(preview->WebBrowser1->toPlainText().contains(QStringLiteral("Maximum power")));
        modal->close();
    });
    Click("MyButton11");
}

// The report and its chart are the tool's byte for byte, under the program's own correction and
// under a standard chosen in "Korekce", which both name.
TEST_F(ResultsTest, TheCommandLineToolWritesTheSameReportBytes) {
    struct Case {
        const char* standard;
        const char* named;  // what the page says of the correction; empty: nothing
    };
    Measure();
    for (const Case& c : {Case{"sae-j1349", ""}, Case{"din70020", "Korekce: DIN 70020"},
                          Case{"none", "Bez korekce"}}) {
        SCOPED_TRACE(c.standard);
        Control<QAction>((std::string("mnukorekce_") + c.standard).c_str())->trigger();
        WhileModal([](QWidget* modal) { modal->close(); });
        Click("MyButton11");
        const std::string html = test::ReadText(Path("_report.html"));
        const std::string bmp = test::ReadText(Path("_report.bmp"));
        ASSERT_FALSE(html.empty());
        EXPECT_EQ(*c.named == 0, Cp1250ToUtf8(html).find("Korekce") == std::string::npos &&
                                     Cp1250ToUtf8(html).find("Bez korekce") == std::string::npos);
        if (*c.named != 0) {
            EXPECT_NE(Cp1250ToUtf8(html).find(c.named), std::string::npos);
        }
        fs::remove(Path("_report.html"));
        fs::remove(Path("_report.bmp"));

        const auto run = test::RunCli({"analyse", recording.string(), "--report", "--lang", "CZ",
                                       "--correction", c.standard, "--decimal-separator",
                                       std::string(1, window()->DecimalSeparator())});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(test::ReadText(Path("_report.html")), html);
        EXPECT_EQ(test::ReadText(Path("_report.bmp")), bmp);
    }
}

// The standard chosen is kept in the settings and comes back with a new window; weather it does
// not hold for is said when it is chosen and flags the results; a humidity that is no percentage
// is refused.
TEST_F(ResultsTest, TheCorrectionIsKeptAndItsWeatherChecked) {
    Measure();
    const std::string own = window()->MaxPowerText();
    Control<QAction>("mnukorekce_din70020")->trigger();
    EXPECT_NE(window()->MaxPowerText(), own);
    EXPECT_TRUE(messages.shown.empty());
    const auto stored = settings.ReadSection("Torqvista", "Settings");
    ASSERT_TRUE(stored);
    EXPECT_NE(std::find(stored->begin(), stored->end(),
                        std::pair<std::string, std::string>{"Correction", "din70020"}),
              stored->end());
    session->SwitchLanguage(QStringLiteral("EN"));
    EXPECT_TRUE(Control<QAction>("mnukorekce_din70020")->isChecked());
    Measure();
    EXPECT_FALSE(Control<QLabel>("Label14")->isVisible());

    Control<QLineEdit>("txtteplota")->setText(QStringLiteral("80"));
    EXPECT_TRUE(Control<QLabel>("Label14")->isVisible());
    Control<QAction>("mnukorekce_din70020")->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("DIN 70020"), std::string::npos);
    EXPECT_NE(messages.shown[0].text.find("80"), std::string::npos);

    messages.shown.clear();
    WhileModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(QStringLiteral("150"));
        dialog->accept();
    });
    Control<QAction>("mnuvlhkost")->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The air humidity must be a number from 0 to 100.");
}

// The tool takes the decimal separator from the same place as the window and as its own date:
// the user's locale as Qt reads it. A locale the C library has no data for (not generated on
// this machine) must not give the tool "." while the window writes ",".
TEST(ReportLocaleTest, TheCommandLineToolWritesNumbersAndDateInTheWindowsLocale) {
    test::TempDir dir;
    const std::string recording = (dir / "run.wav").string();
    ASSERT_EQ(test::RunCli({"simulate", recording}).status, 0);

    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"LANG", "LC_ALL", "LC_NUMERIC", "LC_TIME"}) {
        const char* value = std::getenv(name);
        saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        unsetenv(name);
    }
    setenv("LANG", "cs_CZ.UTF-8", 1);
    const auto run = test::RunCli({"analyse", recording, "--report", "--dat", "-"});
    for (const auto& [name, value] : saved) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    ASSERT_EQ(run.status, 0) << run.err;

    const QLocale czech(QStringLiteral("cs_CZ"));
    const std::string separator = czech.decimalPoint().toStdString();
    ASSERT_EQ(separator, ",");
    EXPECT_EQ(run.out.substr(0, 3), " 0" + separator) << run.out.substr(0, 40);
    const std::string page = Cp1250ToUtf8(test::ReadText(recording + "_report.html"));
    EXPECT_NE(page.find("<tr><td align=center>0" + separator), std::string::npos);
    const std::string date =
        czech.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    EXPECT_NE(page.find("<td><br>" + date + "</td>"), std::string::npos) << date;
}

}  // namespace
}  // namespace torqvista
