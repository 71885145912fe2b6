// torqvista: the desktop program. `torqvista [RECORDING]` opens the recording right after the
// start, as the open command does.

#include <QApplication>
#include <QDir>
#include <QTimer>

#include "app/program_session.h"
#include "ui/fonts.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_settings_store.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torqvista"));
    torqvista::RegisterClassicFonts();

    torqvista::QtSettingsStore settings;
    torqvista::QtFileChooser chooser;
    torqvista::QtMessagePresenter messages;
    const std::string folder =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QDir::separator())
            .toStdString();
    torqvista::ProgramSession session(settings, chooser, messages, folder);
    QObject::connect(&session, &torqvista::ProgramSession::endRequested, &app,
                     [] { QCoreApplication::exit(0); });
    torqvista::frm_main* window = session.Start();

    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) {
        const QString path = torqvista::ExistingRecordingPath(args.at(1));
        if (!path.isEmpty()) {
            QTimer::singleShot(0, window, [&session, path] {
                if (session.window() != nullptr) session.window()->OpenRecording(path);
            });
        }
    }
    return app.exec();
}
