// Loaded into a running program with LD_PRELOAD, it lets a test see the program's windows from
// outside: once the main window shows, it prints the window's caption and every named menu
// action with its text to standard output, then ends the program through its own exit command.
// The program itself is left as it was installed.

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

QWidget* ShownMainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frm_main") && w->isVisible()) return w;
    }
    return nullptr;
}

void Print(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Report(QWidget* window) {
    Print(QStringLiteral("caption ") + window->windowTitle());
    QAction* exit = nullptr;
    const QList<QAction*> actions = window->findChildren<QAction*>();
    for (QAction* a : actions) {
        if (a->objectName().isEmpty()) continue;
        Print(QStringLiteral("action ") + a->objectName() + QLatin1Char(' ') + a->text());
        if (a->objectName() == QLatin1String("mnukonec")) exit = a;
    }
    if (exit == nullptr) {
        Print(QStringLiteral("no exit command"));
        QCoreApplication::exit(3);
        return;
    }
    exit->trigger();
}

void Watch() {
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (QWidget* window = ShownMainWindow()) {
            poll->stop();
            Report(window);
        }
    });
    poll->start();
}

// Runs while the application object is being built: the watch starts with its event loop.
void Start() {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &Watch, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
