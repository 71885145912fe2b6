// torqvista: the desktop program. It starts behind its splash window, which hands over to the
// main window after five seconds. `torqvista [RECORDING]` opens the recording as soon as the
// main window is up, as the open command does (the desktop entry passes a file this way).

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/frm_splash.h"
#include "app/program_session.h"
#include "app/splash_picture.h"
#include "ui/fonts.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_settings_store.h"
#include "ui/resource_folder.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torqvista"));
    QApplication::setDesktopFileName(QStringLiteral("torqvista"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(torqvista::ProgramIcon(size)));
    QApplication::setWindowIcon(icon);
    torqvista::RegisterClassicFonts();

    torqvista::QtSettingsStore settings;
    torqvista::QtFileChooser chooser;
    torqvista::QtMessagePresenter messages;
    torqvista::ProgramSession session(
        settings, chooser, messages,
        torqvista::TranslationFolder(QCoreApplication::applicationDirPath()));
    QObject::connect(&session, &torqvista::ProgramSession::endRequested, &app,
                     [] { QCoreApplication::exit(0); });

    QString recording;
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) recording = args.at(1);

    auto* splash = new torqvista::frm_splash(
        torqvista::kProgramVersion, [&session] { return static_cast<QWidget*>(session.Start()); });
    QObject::connect(splash, &torqvista::frm_splash::handedOver, &app, [&session, recording] {
        if (recording.isEmpty()) return;
        QTimer::singleShot(0, session.window(),
                           [&session, recording] { session.OpenGivenRecording(recording); });
    });
    splash->show();
    return app.exec();
}
