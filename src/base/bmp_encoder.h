#pragma once
// Windows bitmap (.bmp) files of a picture: 24 bits a pixel, bottom-up rows padded to four bytes,
// 96 dots per inch: the plainest form, which every image viewer reads.

#include <cstdint>
#include <span>
#include <string>

namespace torqvista {

// Encodes width × height pixels given row by row from the top, each 0x??RRGGBB (the high byte is
// ignored). Returns the bytes of the whole file; an empty string when the sizes do not fit the
// format or do not match the pixels.
std::string EncodeBmp24(int width, int height, std::span<const std::uint32_t> pixels);

}  // namespace torqvista
