/*
 * Tests QtSettingsStore against a real settings file. Saving replaces a key, a new store reads
 * what an earlier one kept, deleting succeeds whether or not the key is there, and a section
 * yields all of its keys. Names that could act as paths are refused before anything is written. A
 * store whose folder is blocked reports the failed save and returns no value it did not keep.
 */
#include "ui/qt_settings_store.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace torqvista {
namespace {

namespace fs = std::filesystem;

// Every test gets its own settings folder; the user's real settings are never touched.
class QtSettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        // Test mode, XDG_CONFIG_HOME and the QSettings user path together send the native file
        // into dir.
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(dir.path().string()));
    }
    fs::path File() const { return dir / "Torqvista" / "Torqvista.conf"; }

    test::TempDir dir;
    QtSettingsStore store;
};

TEST_F(QtSettingsStoreTest, SavesReadsAndDeletesUnderTheApplication) {
    EXPECT_EQ(store.ReadSection("Torqvista", "Settings"), SettingsStore::Pairs{});
    ASSERT_TRUE(store.SaveValue("Torqvista", "Settings", "Language", "EN"));
    ASSERT_TRUE(store.SaveValue("Torqvista", "Settings", "Language", "SK"));  // replaces
    // Non-ASCII letters and the separators &, :, ^, comma, quotes, semicolon and = must come back
    // unchanged.
    const std::string layout = "cas&Čas:120^otacky&Otáčky:75^, \"quoted\";=";
    ASSERT_TRUE(store.SaveValue("Torqvista", "frm_main_CoolGrid11", "IniString", layout));
    EXPECT_TRUE(fs::exists(File()));

    // A new store (as after a restart) reads what was kept.
    QtSettingsStore later;
    EXPECT_EQ(later.ReadSection("Torqvista", "Settings"),
              (SettingsStore::Pairs{{"Language", "SK"}}));
    EXPECT_EQ(later.ReadSection("Torqvista", "frm_main_CoolGrid11"),
              (SettingsStore::Pairs{{"IniString", layout}}));
    // A section with the same name under another application is empty.
    EXPECT_EQ(later.ReadSection("Other", "Settings"), SettingsStore::Pairs{});

    EXPECT_TRUE(later.DeleteKey("Torqvista", "frm_main_CoolGrid11", "IniString"));
    // Deleting a key that is already gone still succeeds.
    EXPECT_TRUE(later.DeleteKey("Torqvista", "frm_main_CoolGrid11", "IniString"));  // gone
    // The delete made through later shows in the first store too, and Settings is left as it was.
    EXPECT_EQ(store.ReadSection("Torqvista", "frm_main_CoolGrid11"), SettingsStore::Pairs{});
    EXPECT_EQ(store.ReadSection("Torqvista", "Settings"),
              (SettingsStore::Pairs{{"Language", "SK"}}));
}

TEST_F(QtSettingsStoreTest, ExtraKeysOfASectionAreReadToo) {
    ASSERT_TRUE(store.SaveValue("Torqvista", "Settings", "Language", "EN"));
    ASSERT_TRUE(store.SaveValue("Torqvista", "Settings", "Extra", "1"));
    const auto pairs = store.ReadSection("Torqvista", "Settings");
    ASSERT_TRUE(pairs.has_value());
    EXPECT_EQ(pairs->size(), 2u);
}

TEST_F(QtSettingsStoreTest, RefusesNamesThatWouldBePaths) {
    EXPECT_FALSE(store.SaveValue("Torqvista", "a/b", "Language", "EN"));
    EXPECT_FALSE(store.SaveValue("Torqvista", "Settings", "", "EN"));
    EXPECT_FALSE(store.SaveValue("Torqvista", "Settings", "x\\y", "EN"));
    EXPECT_FALSE(store.DeleteKey("", "Settings", "Language"));
    // A refused read gives nullopt, unlike the empty Pairs of an empty section.
    EXPECT_EQ(store.ReadSection("Torqvista", "../x"), std::nullopt);
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(QtSettingsStoreTest, AStoreThatCannotBeWrittenReportsIt) {
    // The application's folder is taken by a file: nothing can be stored there.
    test::WriteBytes(dir / "Torqvista", {'x'});
    EXPECT_FALSE(store.SaveValue("Torqvista", "Settings", "Language", "EN"));
    // Deleting what is not there changes nothing and succeeds, as in the in-memory store.
    EXPECT_TRUE(store.DeleteKey("Torqvista", "Settings", "Language"));
    const auto read = store.ReadSection("Torqvista", "Settings");
    EXPECT_TRUE(!read || read->empty());  // never a made-up value
}

}  // namespace
}  // namespace torqvista
