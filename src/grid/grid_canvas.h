#pragma once
// What the grid's paint procedure needs from its three drawing surfaces. The widget implements
// it over its picture surfaces; the paint logic itself stays free of any window toolkit.

#include <cstdint>
#include <string_view>

namespace torqvista {

enum class GridSurface { Headers, SideBar, Cells };

class GridCanvas {
  public:
    virtual ~GridCanvas() = default;
    // The rectangle with corners (x1, y1) and (x2, y2) filled with `fill`, outlined in `outline`.
    // Colours are 0x00BBGGRR or 0x80000000 + system colour index.
    virtual void Box(GridSurface surface, int x1, int y1, int x2, int y2, std::uint32_t fill,
                     std::uint32_t outline) = 0;
    // The outline of that rectangle only.
    virtual void Frame(GridSurface surface, int x1, int y1, int x2, int y2,
                       std::uint32_t colour) = 0;
    // Text with its top-left corner at (x, y), in the surface's font, without a background and
    // not clipped to any cell.
    virtual void Text(GridSurface surface, int x, int y, std::string_view text,
                      std::uint32_t colour, bool bold) = 0;
    // The side bar's selected-record marker, a right-pointing triangle: its character cell's left
    // edge at x, vertically centred inside the row slot [rowTop, rowTop + rowHeight) and kept off
    // the slot's top line.
    virtual void Marker(int x, int rowTop, int rowHeight, std::uint32_t colour) = 0;
    // Shows the surface's new image.
    virtual void Show(GridSurface surface) = 0;
};

}  // namespace torqvista
