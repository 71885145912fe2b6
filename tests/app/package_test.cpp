// The Debian package CPack makes from the install rules: what its control file declares, and
// both programs run from its files unpacked into a fresh root, where they find their translation
// files and the tool its modules.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

struct Ran {
    int code = -1;
    QString out;
    QString err;
};

Ran RunProgram(const QString& program, const QStringList& args) {
    QProcess run;
    run.start(program, args);
    Ran result;
    if (!run.waitForFinished(120000)) {
        run.kill();
        run.waitForFinished();
        result.err = QStringLiteral("did not finish");
        return result;
    }
    result.code = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    result.out = QString::fromUtf8(run.readAllStandardOutput());
    result.err = QString::fromUtf8(run.readAllStandardError());
    return result;
}

std::string Shown(const QStringList& args, const Ran& ran) {
    return (args.join(QLatin1Char(' ')) + QStringLiteral(": ") + ran.err).toStdString();
}

// "Depends: a (>= 1), b" -> {"a", "b"}
QStringList DependencyNames(const QString& control) {
    QStringList names;
    for (const QString& line : control.split(QLatin1Char('\n'))) {
        const QString field = line.trimmed();
        if (!field.startsWith(QStringLiteral("Depends:"))) continue;
        for (const QString& item : field.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts))
            names << item.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    return names;
}

QString Field(const QString& control, const QString& name) {
    for (const QString& line : control.split(QLatin1Char('\n'))) {
        const QString field = line.trimmed();
        if (field.startsWith(name + QLatin1Char(':'))) return field.mid(name.size() + 1).trimmed();
    }
    return {};
}

TEST(PackageTest, DeclaresItsDependenciesAndBothProgramsRunFromItsUnpackedFiles) {
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    ASSERT_FALSE(dpkgDeb.isEmpty()) << "dpkg-deb is missing";

    test::TempDir out;
    const QStringList pack = {
        QStringLiteral("-G"),       QStringLiteral("DEB"),
        QStringLiteral("--config"), QStringLiteral(TORQVISTA_BUILD_DIR "/CPackConfig.cmake"),
        QStringLiteral("-B"),       Q(out.path())};
    const Ran packed = RunProgram(QStringLiteral(TORQVISTA_CPACK), pack);
    ASSERT_EQ(packed.code, 0) << Shown(pack, packed) << packed.out.toStdString();
    const QStringList debs = QDir(Q(out.path())).entryList({QStringLiteral("*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << debs.join(QLatin1Char(' ')).toStdString();
    const QString deb = Q(out / debs.front().toStdString());
    const QString arch =
        RunProgram(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
    EXPECT_EQ(debs.front(),
              QStringLiteral("torqvista_" TORQVISTA_VERSION "_") + arch + QStringLiteral(".deb"));

    // The control file: the package and what it needs, libraries found from what the programs
    // and the tool's modules link, plus the fonts and the platform plugins the windows need.
    const Ran info = RunProgram(dpkgDeb, {QStringLiteral("-I"), deb, QStringLiteral("control")});
    ASSERT_EQ(info.code, 0) << info.err.toStdString();
    const QString control = info.out;
    EXPECT_EQ(Field(control, QStringLiteral("Package")), QStringLiteral("torqvista"));
    EXPECT_EQ(Field(control, QStringLiteral("Version")), QStringLiteral(TORQVISTA_VERSION));
    EXPECT_EQ(Field(control, QStringLiteral("Architecture")), arch);
    for (const char* field : {"Maintainer", "Section", "Description"})
        EXPECT_FALSE(Field(control, QString::fromLatin1(field)).isEmpty()) << field;
    const QStringList depends = DependencyNames(control);
    for (const char* needed :
         {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6", "libsndfile1",
          "libsoxr0", "libc6", "libstdc++6", "fonts-wine", "qt6-qpa-plugins"}) {
        EXPECT_TRUE(depends.contains(QString::fromLatin1(needed)))
            << needed << " in " << control.toStdString();
    }

    test::TempDir root;
    const Ran unpacked = RunProgram(dpkgDeb, {QStringLiteral("-x"), deb, Q(root.path())});
    ASSERT_EQ(unpacked.code, 0) << unpacked.err.toStdString();
    const fs::path bin = root / "usr" / "bin";
    for (const char* name : {"Trans_EN.txt", "Trans_SK.txt"})
        EXPECT_TRUE(fs::is_regular_file(root / "usr" / "share" / "torqvista" / name)) << name;
    // The desktop's own databases are left to the system's triggers: the package carries only
    // its entry, file type and icon, never a cache that would overwrite the system's.
    std::vector<std::string> shared;
    for (const char* folder : {"applications", "mime", "icons"}) {
        for (const auto& entry :
             fs::recursive_directory_iterator(root / "usr" / "share" / folder)) {
            if (entry.is_regular_file())
                shared.push_back(entry.path().lexically_relative(root / "usr" / "share"));
        }
    }
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared, (std::vector<std::string>{"applications/torqvista.desktop",
                                                "icons/hicolor/scalable/apps/torqvista.svg",
                                                "mime/packages/torqvista.xml"}));

    // The program starts in English, as its settings ask, from the unpacked translation file.
    // The probe reports the main window once it shows and ends the program by its exit command;
    // the splash stands its five seconds meanwhile, so the tool's runs go on beside it.
    test::TempDir work;
    {
        QSettings settings(Q(work / "config" / "Torqvista" / "Torqvista.conf"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("Settings/Language"), QStringLiteral("EN"));
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Q(work / "config"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TORQVISTA_WINDOW_PROBE));
#if defined(__SANITIZE_ADDRESS__)
    // In a sanitizer build the probe brings the sanitizer's runtime in with it, ahead of the
    // program's own libraries, where the runtime would have itself first.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
#endif
    program.setProcessEnvironment(env);
    program.start(Q(bin / "torqvista"), {});
    ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();

    const auto tool = [&bin](const QStringList& args) {
        const Ran ran = RunProgram(Q(bin / "torqvista-cli"), args);
        EXPECT_EQ(ran.code, 0) << Shown(args, ran);
        return ran.code == 0;
    };
    const QString plain = Q(work / "run.wav");
    const QString card = Q(work / "card.wav");
    const QString converted = Q(work / "converted.wav");
    const QString chart = Q(work / "chart.png");
    EXPECT_TRUE(tool({QStringLiteral("simulate"), plain}));
    EXPECT_TRUE(
        tool({QStringLiteral("simulate"), card, QStringLiteral("--rate"), QStringLiteral("48000"),
              QStringLiteral("--format"), QStringLiteral("pcm24")}));
    // A refusal told in English: the tool found its translation file.
    const QStringList refused = {QStringLiteral("analyse"), plain,
                                 QStringLiteral("--peak"),  QStringLiteral("0"),
                                 QStringLiteral("--lang"),  QStringLiteral("EN")};
    const Ran refusal = RunProgram(Q(bin / "torqvista-cli"), refused);
    EXPECT_NE(refusal.code, 0);
    EXPECT_EQ(refusal.err, QStringLiteral("Peak level must be between 1 and 128\n"))
        << Shown(refused, refusal);
    // The chart and the conversion come from the unpacked modules.
    EXPECT_TRUE(tool({QStringLiteral("analyse"), plain, QStringLiteral("--chart"), chart,
                      QStringLiteral("--lang"), QStringLiteral("EN")}));
    EXPECT_EQ(QImage(chart).size(), QSize(271, 244));
    EXPECT_TRUE(tool({QStringLiteral("convert"), card, converted}));
    EXPECT_TRUE(tool({QStringLiteral("analyse"), converted}));

    const bool ended = program.waitForFinished(60000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const QString seen = QString::fromUtf8(program.readAllStandardOutput());
    const std::string shown =
        seen.toStdString() + QString::fromUtf8(program.readAllStandardError()).toStdString();
    ASSERT_TRUE(ended) << shown;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << shown;
    EXPECT_EQ(program.exitCode(), 0) << shown;
    const QStringList lines = seen.split(QLatin1Char('\n'));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("caption ")) &&
                lines.front().endsWith(QStringLiteral(" - version " TORQVISTA_VERSION)))
        << shown;
    for (const char* line :
         {"action mnusoubor File", "action mnuopen Open", "action mnukonec Exit"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << shown;
    }
}

}  // namespace
}  // namespace torqvista
