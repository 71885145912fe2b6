/*
 * Sets up the small power chart surface pct2 and writes its picture to a file.
 * ConfigurePowerChartSurface applies the size, border, font and background, and
 * MakePowerChartSurface applies it to a new surface that is never shown, so that offscreen drawing
 * matches the window's chart. IsChartImagePath and SaveChartImage both choose by the lower-cased
 * extension, so they agree on which names are accepted.
 */
#include "ui/power_chart_surface.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/file_io.h"
#include "power/power_chart.h"
#include "ui/fonts.h"

namespace torqvista {
namespace {

// The extension keeps its dot and is lower-cased, so "Run.PNG" gives ".png"; a name without an
// extension gives an empty string.
std::string LowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // The unsigned char parameter keeps bytes above 127 from reaching std::tolower as negative
    // values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext;
}

}  // namespace

void ConfigurePowerChartSurface(DrawingSurface& pct2) {
    pct2.setObjectName(QStringLiteral("pct2"));
    pct2.setBorder(true);
    pct2.resize(kPct2Rect.width / kTwipsPerPixel, kPct2Rect.height / kTwipsPerPixel);
    pct2.setFont(ClassicFont(QStringLiteral("Tahoma"), 8.25, true));
    pct2.setBackColor(power_chart_colors::kBackground);
}

std::unique_ptr<DrawingSurface> MakePowerChartSurface() {
    auto surface = std::make_unique<DrawingSurface>();
    ConfigurePowerChartSurface(*surface);
    return surface;
}

bool IsChartImagePath(const std::filesystem::path& path) {
    const std::string ext = LowerExtension(path);
    return ext == ".bmp" || ext == ".png";
}

std::optional<FileError> SaveChartImage(const DrawingSurface& surface,
                                        const std::filesystem::path& path) {
    // Any name not ending in ".png", including ".bmp" or no extension at all, goes to the
    // surface's bitmap writer.
    if (LowerExtension(path) != ".png") return surface.saveBitmap(path);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The PNG is encoded in memory first, so a failed encoding returns an error before the target
    // file is touched.
    buffer.open(QIODevice::WriteOnly);
    if (!surface.image().save(&buffer, "PNG")) {
        return FileError(kCannotWriteFile, path.string(),
                         MessageText{std::string(kPictureNotPng), {}});
    }
    return WriteFileAtomically(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace torqvista
