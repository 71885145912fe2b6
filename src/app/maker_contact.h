#pragma once
// The maker's contact: the web address shown in the main window's caption and the About window,
// and the e-mail address of the About window and its help page. Kept here only.

namespace torqvista {

inline constexpr const char* kMakerWebAddress = "www.velmora.example";
inline constexpr const char* kMakerEmail = "support@velmora.example";

}  // namespace torqvista
