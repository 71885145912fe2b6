/*
 * Turns the backslash codes in each control's tag into rule bits. SetLayout records the form's
 * size and the edges and margins of every tagged control once. RedrawLayout then keeps the form at
 * least that size on each resize and moves and sizes the recorded controls by their bits.
 * SetLayout must come first: until it succeeds form_ is null and RedrawLayout returns at once. The
 * items hold raw pointers to the form's controls, so they are valid only while those controls
 * live.
 */
#include "layout/cool_resize.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "base/numbers.h"

namespace torqvista {
namespace {

// One tag letter and the rule bits it adds; H, V and F each add several bits at once.
struct Code {
    char letter;
    std::int32_t bits;
};

constexpr std::array<Code, 11> kCodes = {{
    {'L', CoolResize::kLeft},
    {'R', CoolResize::kRight},
    {'T', CoolResize::kTop},
    {'B', CoolResize::kBottom},
    {'H', CoolResize::kLeft | CoolResize::kRight},
    {'V', CoolResize::kTop | CoolResize::kBottom},
    {'F', CoolResize::kLeft | CoolResize::kRight | CoolResize::kTop | CoolResize::kBottom},
    {'X', CoolResize::kPropLeft},
    {'Y', CoolResize::kPropTop},
    {'W', CoolResize::kPropWidth},
    {'D', CoolResize::kPropHeight},
}};

// True only when every bit asked for is set: with style 1 (\L alone) Has(style, kLeft | kRight) is
// false, and with style 3 it is true.
bool Has(std::int32_t style, std::int32_t bits) { return (style & bits) == bits; }

}  // namespace

// Looks at every backslash that has a character after it and ORs in the bits of a known letter.
// Unknown letters add nothing, and a backslash at the very end is ignored because the loop stops
// one short. For "\H\B" the bits are 1 | 2 | 8 = 11; for "\L\N\T" the \N drops the \L and leaves
// 4.
std::int32_t CoolResize::ParseTag(std::string_view tag) {
    const std::size_t first = tag.find('\\');
    if (first == std::string_view::npos) return 0;
    std::int32_t bits = 0;
    for (std::size_t i = first; i + 1 < tag.size(); ++i) {
        if (tag[i] != '\\') continue;
        const char letter = tag[i + 1];
        if (letter == 'N') {
            bits = 0;
            continue;
        }
        for (const Code& code : kCodes) {
            if (code.letter == letter) bits |= code.bits;
        }
    }
    return bits;
}

void CoolResize::SetLayout(LayoutForm& myForm) {
    form_ = nullptr;
    items_.clear();
    const double formWidth = myForm.Width();
    const double formHeight = myForm.Height();
    const auto baseWidth = ToInt32(formWidth);
    const auto baseHeight = ToInt32(formHeight);
    if (!baseWidth || !baseHeight) return;  // a size no record can hold: nothing is managed
    baseWidth_ = *baseWidth;
    baseHeight_ = *baseHeight;
    form_ = &myForm;

    for (LayoutControl* control : myForm.Controls()) {
        if (control == nullptr) continue;
        const std::int32_t bits = ParseTag(control->Tag());
        if (bits == 0) continue;
        const std::optional<ControlRect> rect = control->Geometry();
        if (!rect) continue;
        const auto left = ToInt32(rect->left);
        const auto top = ToInt32(rect->top);
        // The right margin: a control at left 100 with width 200 on a form 800 wide keeps a margin
        // of 500.
        const auto right = ToInt32(formWidth - (rect->left + rect->width));
        const auto bottom = ToInt32(formHeight - (rect->top + rect->height));
        const auto width = ToInt32(rect->width);
        const auto height = ToInt32(rect->height);
        if (!left || !top || !right || !bottom || !width || !height) continue;
        items_.push_back({control, bits, *left, *top, *right, *bottom, *width, *height});
    }
}

void CoolResize::RedrawLayout() {
    if (form_ == nullptr || form_->IsMinimized()) return;
    // The platform answers a change of size with a new resize, which comes back here.
    if (form_->Width() < baseWidth_) {
        form_->SetWidth(baseWidth_);
        return;
    }
    if (form_->Height() < baseHeight_) {
        form_->SetHeight(baseHeight_);
        return;
    }
    const double w = std::max<double>(form_->Width(), baseWidth_);
    const double h = std::max<double>(form_->Height(), baseHeight_);
    // A form recorded at size 0 has no proportions to keep; those rules are skipped there.
    const bool propX = baseWidth_ != 0;
    const bool propY = baseHeight_ != 0;

    for (const Item& item : items_) {
        LayoutControl& c = *item.ctrl;
        const std::int32_t s = item.style;

        if (Has(s, kLeft)) {
            c.SetLeft(item.PoziceL);
        } else if (Has(s, kPropLeft) && propX) {
            // Proportional: a left of 100 recorded on a base width of 800 becomes 150 when the
            // form is 1200 wide.
            c.SetLeft(w * item.PoziceL / baseWidth_);
        }
        if (Has(s, kLeft | kRight)) {
            // Anchored on both sides: with w 1200, left 100 and right margin 500 the width becomes
            // 600, and it is never negative.
            c.SetWidth(std::max(0.0, w - item.PoziceR - item.PoziceL));
        } else {
            if (Has(s, kPropWidth) && propX) c.SetWidth(w * item.Width / baseWidth_);
            if (Has(s, kRight)) {
                const auto now = c.Geometry();
                const double width = now ? now->width : item.Width;
                // Anchored to the right: the current width is read back, since the \W step above
                // may have set it or the control may have refused it. With w 1200, margin 500 and
                // width 200 the left becomes 500. This overrides a \X left set above.
                c.SetLeft(std::max(0.0, w - item.PoziceR - width));
            }
        }

        if (Has(s, kTop)) {
            c.SetTop(item.PoziceT);
        } else if (Has(s, kPropTop) && propY) {
            c.SetTop(h * item.PoziceT / baseHeight_);
        }
        if (Has(s, kTop | kBottom)) {
            c.SetHeight(std::max(0.0, h - item.PoziceB - item.PoziceT));
        } else {
            if (Has(s, kPropHeight) && propY) c.SetHeight(h * item.Height / baseHeight_);
            if (Has(s, kBottom)) {
                const auto now = c.Geometry();
                const double height = now ? now->height : item.Height;
                c.SetTop(std::max(0.0, h - item.PoziceB - height));
            }
        }
    }
}

}  // namespace torqvista
