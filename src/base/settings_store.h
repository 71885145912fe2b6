#pragma once
// The per-user settings store, addressed by application, section and key. The program uses a
// QSettings-backed store; tests use MemorySettingsStore. Every call may fail: a failing read
// returns nullopt, a failing write or delete returns false.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torqvista {

class SettingsStore {
  public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    virtual ~SettingsStore() = default;
    // All key/value pairs of a section, in the store's order; empty when the section is absent.
    virtual std::optional<Pairs> ReadSection(const std::string& application,
                                             const std::string& section) = 0;
    virtual bool SaveValue(const std::string& application, const std::string& section,
                           const std::string& key, const std::string& value) = 0;
    virtual bool DeleteKey(const std::string& application, const std::string& section,
                           const std::string& key) = 0;
};

// An in-memory store. The failure switches let tests play a store that cannot be read or written.
class MemorySettingsStore : public SettingsStore {
  public:
    std::optional<Pairs> ReadSection(const std::string& application,
                                     const std::string& section) override;
    bool SaveValue(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& value) override;
    bool DeleteKey(const std::string& application, const std::string& section,
                   const std::string& key) override;

    bool failReads = false;
    bool failWrites = false;
    bool failDeletes = false;

  private:
    std::map<std::pair<std::string, std::string>, Pairs> sections_;
};

}  // namespace torqvista
