#pragma once
// Where the program's translation files lie: beside the executable (the build tree, or a
// program copied into one folder), else in the installed data folder <prefix>/share/torqvista
// next to <prefix>/bin. The folder is returned with a trailing separator.

#include <QString>
#include <string>

namespace torqvista {

std::string TranslationFolder(const QString& executableFolder);

}  // namespace torqvista
