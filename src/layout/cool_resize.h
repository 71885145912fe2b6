#pragma once
// Tag-driven layout of a resizable window. Each control states its rule in its Tag with short
// codes: "\L" keeps the left edge, "\R" the right margin, "\T" the top edge, "\B" the bottom
// margin ("\H" = "\L\R" stretches across, "\V" = "\T\B" down, "\F" both); "\X" and "\Y" move
// the left and top edges in proportion to the window, "\W" and "\D" scale width and height;
// "\N" clears what came before it. SetLayout records every tagged control once; RedrawLayout,
// called on every resize, keeps the window at least as large as it was then and applies the
// rules.

#include <cstdint>
#include <string_view>
#include <vector>

#include "layout/layout_form.h"

namespace torqvista {

class CoolResize {
  public:
    enum Bits : std::int32_t {
        kLeft = 1,
        kRight = 2,
        kTop = 4,
        kBottom = 8,
        kPropLeft = 16,
        kPropTop = 32,
        kPropWidth = 64,
        kPropHeight = 128,
    };

    // One managed control, as it was when the layout was set (whole units).
    struct Item {
        LayoutControl* ctrl = nullptr;
        std::int32_t style = 0;
        std::int32_t PoziceL = 0;  // left edge
        std::int32_t PoziceT = 0;  // top edge
        std::int32_t PoziceR = 0;  // form width - (left + width)
        std::int32_t PoziceB = 0;  // form height - (top + height)
        std::int32_t Width = 0;
        std::int32_t Height = 0;
    };

    // The rule bits of a tag; 0 leaves the control unmanaged. Codes are matched exactly
    // (upper case) from the first backslash on; anything else between them is skipped.
    static std::int32_t ParseTag(std::string_view tag);

    // Records the form's size (its minimum from now on) and every tagged control. A control
    // whose geometry cannot be read, or does not fit the 32-bit record, is left out.
    void SetLayout(LayoutForm& myForm);

    // Enforces the minimum size, or moves and sizes the recorded controls. Does nothing while
    // the form is minimised or before SetLayout.
    void RedrawLayout();

    const std::vector<Item>& Items() const { return items_; }
    std::int32_t BaseWidth() const { return baseWidth_; }
    std::int32_t BaseHeight() const { return baseHeight_; }

  private:
    LayoutForm* form_ = nullptr;
    std::vector<Item> items_;
    std::int32_t baseWidth_ = 0;
    std::int32_t baseHeight_ = 0;
};

}  // namespace torqvista
