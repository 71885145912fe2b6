#pragma once
// Mouse buttons as the chart handlers take them: a pressed button is one bit, a button state is
// the bits of every button held. The window converts its toolkit's buttons into these.

namespace torqvista {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

}  // namespace torqvista
