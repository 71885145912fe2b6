#pragma once
// The base of the window tests: QSettings in a temporary folder, a program session with the
// given stand-ins for the file chooser and the message dialogs, and the steps a user takes on the
// main window. TORQVISTA_RESOURCE_DIR is the test program's resource folder.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program_session.h"
#include "support/temp_dir.h"
#include "support/window_session.h"
#include "ui/qt_settings_store.h"

namespace torqvista::test {

template <typename Chooser = ScriptedChooser, typename Messages = MessageRecorder>
class MainWindowFixture : public ::testing::Test {
  protected:
    // Call after RedirectSettings(settingsDir).
    void CreateSession() {
        session = std::make_unique<ProgramSession>(settings, chooser, messages,
                                                   std::string(TORQVISTA_RESOURCE_DIR));
    }

    frm_main* window() const { return session->window(); }
    template <typename T = QWidget>
    T* Control(const char* name) const {
        T* c = window()->template findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void Click(const char* name) { QTest::mouseClick(Control(name), Qt::LeftButton); }
    void Open(const std::filesystem::path& path) {
        chooser.next = QString::fromStdString(path.string());
        Click("MyButton3");
        window()->WaitForCommand();
    }
    void Analyse() {
        Click("MyButton1");
        window()->WaitForCommand();
    }

    TempDir settingsDir;
    QtSettingsStore settings;
    Chooser chooser;
    Messages messages;
    std::unique_ptr<ProgramSession> session;
};

}  // namespace torqvista::test
