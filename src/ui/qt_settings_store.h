#pragma once
// The per-user settings store on QSettings (the native store of the platform: the registry on
// Windows, an INI file under the user's configuration folder elsewhere). The application name
// given to each call names both the organisation and the application, so "Torqvista" keeps its
// settings under Torqvista/Torqvista. Sections are groups, keys are keys, values are text.

#include "base/settings_store.h"

namespace torqvista {

class QtSettingsStore : public SettingsStore {
  public:
    // A section or key that is empty or holds "/" or "\" (which QSettings would take as a
    // path of groups) is refused: reads give nullopt, writes and deletes false.
    std::optional<Pairs> ReadSection(const std::string& application,
                                     const std::string& section) override;
    bool SaveValue(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& value) override;
    bool DeleteKey(const std::string& application, const std::string& section,
                   const std::string& key) override;
};

}  // namespace torqvista
