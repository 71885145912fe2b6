/*
 * Finds the tool's own folder through /proc/self/exe, and from it the folder of the translation
 * files and the loadable modules. Each Open*Module call goes through OpenOnce, which keeps the
 * table in a static of its own for each table type. A module is therefore opened at most once
 * after a success, while a failure is tried again on the next call. OpenModule looks beside the
 * tool before the installed module folder, then asks the module's entry function for the table
 * matching this build's key.
 */
#include "cli/tool_modules.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace torqvista::cli {
namespace {

namespace fs = std::filesystem;

// The installed data and module folders relative to the tool's folder ("../share/torqvista",
// "../lib/torqvista" with the usual folders), from the build.
constexpr const char* kInstalledDataFolder = TORQVISTA_DATA_FROM_BIN;
constexpr const char* kInstalledModuleFolder = TORQVISTA_MODULES_FROM_BIN;

// A folder holding a translation file: Trans_*.txt in any case, as the window looks for them.
bool HasTranslations(const fs::path& folder) {
    std::error_code error;
    // An error in opening or stepping through the folder ends the loop quietly, so a missing or
    // unreadable folder counts as having no translations.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Ten is the length of the prefix and the suffix together, so they cannot overlap; a name
        // of exactly trans_.txt still counts.
        if (name.size() >= 10 && name.starts_with("trans_") && name.ends_with(".txt") &&
            it->is_regular_file(error)) {
            return true;
        }
    }
    return false;
}

std::string WithSeparator(const fs::path& folder) {
    std::string text = folder.string();
    if (!text.ends_with('/')) text += '/';
    return text;
}

// Opens a module and takes its table; null with the reason otherwise. A module that loaded but
// is not this tool's stays loaded: unloading code that may have started threads is unsafe.
const void* OpenModule(const char* file, const char* key, const char* what, std::string& error) {
    const fs::path tool = ToolFolder();
    // lexically_normal folds the relative ".." parts into the path, so the message names a plain
    // folder.
    const fs::path places[] = {tool / file,
                               (tool / kInstalledModuleFolder / file).lexically_normal()};
    const fs::path* found = nullptr;
    for (const fs::path& place : places) {
        std::error_code ignored;
        if (fs::exists(place, ignored)) {
            found = &place;
            break;
        }
    }
    const std::string name = std::string("the ") + what + " module ";
    if (found == nullptr) {
        error = "cannot find " + name + file + " (looked in " + places[0].parent_path().string() +
                " and " + places[1].parent_path().string() + "); reinstall the program";
        return nullptr;
    }
    // RTLD_NOW resolves every symbol while loading, so a missing library function fails here with
    // dlerror's text rather than in the middle of a command. RTLD_LOCAL keeps the module's symbols
    // out of the lookups of modules loaded later.
    void* handle = ::dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        error =
            "cannot open " + name + found->string() + ": " + (reason ? reason : "unknown error");
        return nullptr;
    }
    const auto entry = reinterpret_cast<ModuleEntry>(::dlsym(handle, kModuleEntryName));
    // A module without the entry symbol and one that returns null for this key get the same
    // message.
    const void* table = entry != nullptr ? entry(key) : nullptr;
    if (table == nullptr) {
        error = name + found->string() + " belongs to another version of the program; reinstall it";
    }
    return table;
}

template <typename Table>
const Table* OpenOnce(const char* file, const char* key, const char* what, std::string& error) {
    static const Table* table = nullptr;
    // Only a non-null table is kept; after a failure the next call opens again and fills error
    // anew.
    if (table == nullptr) table = static_cast<const Table*>(OpenModule(file, key, what, error));
    return table;
}

}  // namespace

fs::path ToolFolder() {
    std::error_code error;
    // Any failure yields an empty path, which ProgramFolder turns into "./".
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

std::string ProgramFolder() {
    const fs::path beside = ToolFolder();
    if (beside.empty()) return "./";
    if (HasTranslations(beside)) return WithSeparator(beside);
    const fs::path installed = (beside / kInstalledDataFolder).lexically_normal();
    if (HasTranslations(installed)) return WithSeparator(installed);
    return WithSeparator(beside);
}

const DrawingModule* OpenDrawingModule(std::string& error) {
    return OpenOnce<DrawingModule>(kDrawingModuleFile, kDrawingModuleKey, "drawing", error);
}

const AudioModule* OpenAudioModule(std::string& error) {
    return OpenOnce<AudioModule>(kAudioModuleFile, kAudioModuleKey, "audio", error);
}

const SoundModule* OpenSoundModule(std::string& error) {
    return OpenOnce<SoundModule>(kSoundModuleFile, kSoundModuleKey, "sound file", error);
}

}  // namespace torqvista::cli
