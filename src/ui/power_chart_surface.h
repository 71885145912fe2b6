#pragma once
// The small power chart pct2 as a surface of its own: its size, border and font, so that the
// window's pct2 and the offscreen copy the command-line tool and the report draw on are alike
// to the pixel. What is drawn on it comes from RunPowerUpdate (power/power_update.h) through a
// SurfaceCanvas.
//
// How the window calls it: ConfigurePowerChartSurface(*pct2) once when building frm_main, then
// pct2->move(kPct2Rect.left / 15, kPct2Rect.top / 15). The export command saves it with
// SaveChartImage(*pct2, RecordingPath + ".bmp").

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ui/drawing_surface.h"

namespace torqvista {

// Outer size 4125 × 3720 twips (275 × 248 pixels) with the 2-pixel border, white background,
// font Tahoma 8.25 points bold. The classic fonts should be registered first (ui/fonts.h).
void ConfigurePowerChartSurface(DrawingSurface& pct2);

// A surface configured as pct2 that is never shown: the chart drawn offscreen.
std::unique_ptr<DrawingSurface> MakePowerChartSurface();

// True for the file names SaveChartImage can write: ending in .bmp or .png, in any case.
bool IsChartImagePath(const std::filesystem::path& path);

// Writes the surface's picture through a temporary file: a .png name as PNG, any other as a
// Windows bitmap by the program's bitmap writer. Returns an error message naming the file, or
// nullopt on success.
std::optional<FileError> SaveChartImage(const DrawingSurface& surface,
                                        const std::filesystem::path& path);

}  // namespace torqvista
