#pragma once
// What the window and the tool say when a sound input cannot record.

namespace torqvista {

// The shown texts (Czech; the window translates them, the tool prints them as they stand).
inline constexpr const char* kNoSoundInput = "Není k dispozici žádný zvukový vstup";
inline constexpr const char* kSoundInputMissing = "Zvukový vstup \"%1\" nebyl nalezen";
inline constexpr const char* kSoundFormatRefused =
    "Zvukový vstup \"%1\" nenahrává ve zvoleném formátu";
inline constexpr const char* kSoundInputNotStarted = "Nahrávání ze zvukového vstupu nelze zahájit";
inline constexpr const char* kSoundInputEnded =
    "Zvukový vstup přestal nahrávat, nahrávání bylo ukončeno";

}  // namespace torqvista
