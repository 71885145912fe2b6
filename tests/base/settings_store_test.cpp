/*
 * Tests MemorySettingsStore: a second save of one key leaves a single pair holding the last value,
 * and the same key in another section stays apart. Deleting the key empties its section.
 */
#include "base/settings_store.h"

#include <gtest/gtest.h>

namespace torqvista {
namespace {

TEST(MemorySettingsStore, KeepsSectionsApartAndHonoursFailureSwitches) {
    MemorySettingsStore store;
    EXPECT_TRUE(store.SaveValue("Torqvista", "Settings", "Language", "EN"));
    EXPECT_TRUE(store.SaveValue("Torqvista", "Settings", "Language", "SK"));
    EXPECT_TRUE(store.SaveValue("Torqvista", "Other", "Language", "CZ"));
    const auto pairs = store.ReadSection("Torqvista", "Settings");
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 1u);
    EXPECT_EQ((*pairs)[0].second, "SK");
    EXPECT_TRUE(store.DeleteKey("Torqvista", "Settings", "Language"));
    EXPECT_TRUE(store.ReadSection("Torqvista", "Settings")->empty());

    // Each failure switch makes its own kind of call return a failure: reads, saves and deletes.
    store.failReads = true;
    EXPECT_FALSE(store.ReadSection("Torqvista", "Other"));
    store.failWrites = store.failDeletes = true;
    EXPECT_FALSE(store.SaveValue("Torqvista", "Other", "k", "v"));
    EXPECT_FALSE(store.DeleteKey("Torqvista", "Other", "Language"));
}

}  // namespace
}  // namespace torqvista
