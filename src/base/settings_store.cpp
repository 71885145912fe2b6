/*
 * Keeps settings in memory, with sections keyed by application and section name and key/value
 * pairs in insertion order. Each fail switch makes its call report failure without touching the
 * data.
 */
#include "base/settings_store.h"

#include <algorithm>

namespace torqvista {

std::optional<SettingsStore::Pairs> MemorySettingsStore::ReadSection(const std::string& application,
                                                                     const std::string& section) {
    if (failReads) return std::nullopt;
    const auto it = sections_.find({application, section});
    // An absent section reads as an empty list, not as a failure.
    if (it == sections_.end()) return Pairs{};
    return it->second;
}

bool MemorySettingsStore::SaveValue(const std::string& application, const std::string& section,
                                    const std::string& key, const std::string& value) {
    if (failWrites) return false;
    // The subscript creates the section on its first write. An existing key keeps its place in the
    // list and only its value changes.
    Pairs& pairs = sections_[{application, section}];
    const auto it =
        std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == key; });
    if (it != pairs.end()) {
        it->second = value;
    } else {
        pairs.emplace_back(key, value);
    }
    return true;
}

bool MemorySettingsStore::DeleteKey(const std::string& application, const std::string& section,
                                    const std::string& key) {
    if (failDeletes) return false;
    const auto sec = sections_.find({application, section});
    // Deleting from an absent section succeeds, as does deleting a key the section does not hold.
    if (sec == sections_.end()) return true;
    std::erase_if(sec->second, [&](const auto& p) { return p.first == key; });
    return true;
}

}  // namespace torqvista
