#include "base/bmp_encoder.h"

namespace torqvista {
namespace {

void Put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::string EncodeBmp24(int width, int height, std::span<const std::uint32_t> pixels) {
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return {};
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    if (pixels.size() != w * h) return {};
    // Rounds three bytes a pixel up to a multiple of four; for width 5, 15 bytes become (15 + 3) /
    // 4 × 4 = 16, which leaves one byte of padding.
    const std::uint64_t rowBytes = (w * 3 + 3) / 4 * 4;
    const std::uint64_t imageBytes = rowBytes * h;
    const std::uint64_t fileBytes = 14 + 40 + imageBytes;
    // The header stores the file size in 32 bits, so larger pictures return an empty string.
    if (fileBytes > 0xFFFFFFFFu) return {};

    std::string out;
    out.reserve(static_cast<std::size_t>(fileBytes));
    out += "BM";
    Put32(out, static_cast<std::uint32_t>(fileBytes));
    Put32(out, 0);        // reserved
    Put32(out, 14 + 40);  // offset of the pixels
    Put32(out, 40);       // BITMAPINFOHEADER
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
    Put16(out, 1);                                   // planes
    Put16(out, 24);                                  // bits a pixel
    Put32(out, 0);                                   // no compression
    Put32(out, static_cast<std::uint32_t>(imageBytes));
    Put32(out, 3780);  // 96 dpi in pixels a metre
    Put32(out, 3780);
    Put32(out, 0);  // colours used
    Put32(out, 0);  // important colours
    const std::size_t padding = static_cast<std::size_t>(rowBytes - w * 3);
    // Counts row down from h − 1 to 0, so the last input row is written first.
    for (std::uint64_t row = h; row-- > 0;) {
        const std::uint32_t* p = pixels.data() + row * w;
        for (std::uint64_t x = 0; x < w; ++x) {
            out.push_back(static_cast<char>(p[x] & 0xFF));
            out.push_back(static_cast<char>((p[x] >> 8) & 0xFF));
            out.push_back(static_cast<char>((p[x] >> 16) & 0xFF));
        }
        out.append(padding, '\0');
    }
    return out;
}

}  // namespace torqvista
