// Where the program finds its translation files, and what `cmake --install` puts into a fresh
// prefix: both programs, the command-line tool's modules, which the installed tool opens, the
// translation files in the folder the programs look in, the desktop entry, the DIG file type and
// the icon.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "support/temp_dir.h"
#include "ui/resource_folder.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

QString ReadText(const fs::path& path) {
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

TEST(TranslationFolderTest, BesideTheProgramFirstThenTheInstalledDataFolder) {
    const struct {
        const char* name;
        std::vector<const char*> files;  // relative to the prefix
        const char* expected;            // relative to the prefix
    } cases[] = {
        {"only beside", {"bin/Trans_EN.txt"}, "bin/"},
        {"both: beside wins", {"bin/Trans_SK.txt", "share/torqvista/Trans_EN.txt"}, "bin/"},
        {"installed", {"share/torqvista/Trans_EN.txt"}, "share/torqvista/"},
        {"name in another case", {"share/torqvista/trans_en.TXT"}, "share/torqvista/"},
        {"none: beside", {}, "bin/"},
        {"other files only", {"share/torqvista/readme.txt"}, "bin/"},
    };
    for (const auto& c : cases) {
        test::TempDir prefix;
        fs::create_directories(prefix / "bin");
        for (const char* f : c.files) {
            fs::create_directories((prefix / f).parent_path());
            test::WriteBytes(prefix / f, {':', '>'});
        }
        const std::string expected = (prefix.path() / c.expected).string();
        EXPECT_EQ(TranslationFolder(Q(prefix / "bin")), expected) << c.name;
    }
}

TEST(InstallTest, InstallsTheProgramsTranslationsDesktopEntryFileTypeAndIcon) {
    test::TempDir prefix;
    QProcess install;
    install.start(QStringLiteral(TORQVISTA_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(TORQVISTA_BUILD_DIR),
                   QStringLiteral("--prefix"), Q(prefix.path())});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const fs::path bin = prefix / "bin";
    const fs::path share = prefix / "share";
    for (const char* program : {"torqvista", "torqvista-cli"}) {
        EXPECT_TRUE(QFileInfo(Q(bin / program)).isExecutable()) << program;
    }
    for (const char* name : {"Trans_EN.txt", "Trans_SK.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(share / "torqvista" / name)) << name;
    }
    // The installed programs look where the files went.
    EXPECT_EQ(TranslationFolder(Q(bin)), (share / "torqvista").string() + "/");

    // The installed tool opens its installed modules: it draws a chart and converts a sound
    // card's recording.
    for (const char* module : {"torqvista-cli-drawing.so", "torqvista-cli-sound.so"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / TORQVISTA_INSTALL_MODULE_DIR / module)) << module;
    }
    const auto tool = [&bin](const QStringList& args) {
        QProcess run;
        run.start(Q(bin / "torqvista-cli"), args);
        EXPECT_TRUE(run.waitForFinished(120000));
        EXPECT_EQ(run.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString() << ": "
                                     << run.readAllStandardError().toStdString();
        return run.exitCode() == 0;
    };
    test::TempDir work;
    const QString plain = Q(work / "run.wav");
    const QString card = Q(work / "card.wav");
    const QString converted = Q(work / "converted.wav");
    const QString chart = Q(work / "chart.png");
    ASSERT_TRUE(tool({QStringLiteral("simulate"), plain}));
    ASSERT_TRUE(
        tool({QStringLiteral("simulate"), card, QStringLiteral("--rate"), QStringLiteral("48000"),
              QStringLiteral("--format"), QStringLiteral("pcm24")}));
    EXPECT_TRUE(tool({QStringLiteral("analyse"), plain, QStringLiteral("--chart"), chart}));
    EXPECT_TRUE(tool({QStringLiteral("convert"), card, converted}));
    EXPECT_TRUE(tool({QStringLiteral("analyse"), converted}));
    const QImage drawn(chart);
    EXPECT_EQ(drawn.size(), QSize(271, 244));

    // The menu entry opens a recording given by the file manager.
    const QString entry = ReadText(share / "applications" / "torqvista.desktop");
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    const QStringList lines = entry.split(QLatin1Char('\n'));
    for (const char* line :
         {"Type=Application", "Name=Torqvista", "Exec=torqvista %f", "Icon=torqvista",
          "MimeType=audio/x-wav;audio/wav;application/x-torqvista-dig;"}) {
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    }
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {Q(share / "applications" / "torqvista.desktop")});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }

    // The DIG file type: well-formed, the type and its glob.
    const QString mime = ReadText(share / "mime" / "packages" / "torqvista.xml");
    QXmlStreamReader xml(mime);
    QString type;
    QStringList globs;
    QStringList caseSensitive;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value(QLatin1String("type")).toString();
        if (xml.name() == QLatin1String("glob")) {
            globs << xml.attributes().value(QLatin1String("pattern")).toString();
            caseSensitive << xml.attributes().value(QLatin1String("case-sensitive")).toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(type, QStringLiteral("application/x-torqvista-dig"));
    EXPECT_EQ(globs, QStringList{QStringLiteral("*.dig")});
    // The program takes only a lower-case "dig" ending for a DIG file ("RUN.DIG" is analysed as
    // sound), so the file type claims no other spelling.
    EXPECT_EQ(caseSensitive, QStringList{QStringLiteral("true")});
    // Where the desktop's tool is present, the install has taught the prefix's database.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        EXPECT_TRUE(ReadText(share / "mime" / "globs")
                        .contains(QStringLiteral("application/x-torqvista-dig:*.dig")));
        EXPECT_TRUE(ReadText(share / "mime" / "globs2")
                        .contains(QStringLiteral("application/x-torqvista-dig:*.dig:cs")));
    }

    // The icon: a well-formed SVG picture.
    const QString icon =
        ReadText(share / "icons" / "hicolor" / "scalable" / "apps" / "torqvista.svg");
    QXmlStreamReader svg(icon);
    QString root;
    while (!svg.atEnd()) {
        if (svg.readNext() == QXmlStreamReader::StartElement && root.isEmpty())
            root = svg.name().toString();
    }
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_EQ(root, QStringLiteral("svg"));
}

}  // namespace
}  // namespace torqvista
