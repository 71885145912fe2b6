// The main of the widget tests: one QApplication for the whole program, on the offscreen platform
// unless another is asked for, so that the tests (and their discovery at build time) need no
// display. The classic fonts are registered as the program does.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/fonts.h"

#if defined(__SANITIZE_THREAD__)
// Qt is not built with the thread sanitizer: its locks and semaphores are futexes the sanitizer
// does not see, so what Qt hands to its own pooled threads looks unordered. Each entry ignores only
// the memory accesses the library's own code makes through the sanitizer's interceptors (memcpy,
// malloc, operator delete, free); every access our code makes is still checked, and so is every
// synchronisation the sanitizer can see.
extern "C" const char* __tsan_default_suppressions() {
    return
        // Qt Core's thread pool: a runnable made on this thread is deleted on a pooled thread.
        "called_from_lib:libQt6Core.so.6\n"
        // Qt Gui converts and paints images on pooled threads, reading our pictures' pixels
        // before the window draws into them again.
        "called_from_lib:libQt6Gui.so.6\n"
        // GLib, under Qt's event dispatcher on each of Qt's threads, frees on one thread memory
        // it took on another, ordered by GLib's own futex locks.
        "called_from_lib:libglib-2.0.so.0\n";
}
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    torqvista::RegisterClassicFonts();
    return RUN_ALL_TESTS();
}
