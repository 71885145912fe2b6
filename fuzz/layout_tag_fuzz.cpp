// Fuzzes the layout tag parser against a plain reading of the codes, and runs the layout of a
// few controls whose tags and geometry come from the input through a series of resizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/cool_resize.h"

namespace {

using torqvista::ControlRect;
using torqvista::CoolResize;

void Check(bool ok) {
    if (!ok) std::abort();
}

// Reads the codes plainly: each backslash followed by a letter adds bits. H is L and R (3), V is T
// and B (12), F is all four (15), and N clears what came before, though later codes still add. For
// example "\F\N\X" gives 16 and "\L\T" gives 5; unknown letters add nothing.
std::int32_t Reference(std::string_view tag) {
    std::int32_t bits = 0;
    bool seen = false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (tag[i] != '\\') continue;
        seen = true;
        // A backslash at the very end ends the scan and keeps the bits gathered so far.
        if (i + 1 >= tag.size()) break;
        switch (tag[i + 1]) {
            case 'L':
                bits |= 1;
                break;
            case 'R':
                bits |= 2;
                break;
            case 'T':
                bits |= 4;
                break;
            case 'B':
                bits |= 8;
                break;
            case 'H':
                bits |= 3;
                break;
            case 'V':
                bits |= 12;
                break;
            case 'F':
                bits |= 15;
                break;
            case 'X':
                bits |= 16;
                break;
            case 'Y':
                bits |= 32;
                break;
            case 'W':
                bits |= 64;
                break;
            case 'D':
                bits |= 128;
                break;
            case 'N':
                bits = 0;
                break;
            default:
                break;
        }
    }
    return seen ? bits : 0;
}

// The setters write into r_, so the checks below read back exactly what the layout set.
class Control : public torqvista::LayoutControl {
  public:
    Control(std::string tag, ControlRect r) : r_(r), tag_(std::move(tag)) {}
    std::string Tag() const override { return tag_; }
    std::optional<ControlRect> Geometry() const override { return r_; }
    void SetLeft(double v) override { r_.left = v; }
    void SetTop(double v) override { r_.top = v; }
    void SetWidth(double v) override { r_.width = v; }
    void SetHeight(double v) override { r_.height = v; }
    ControlRect r_;

  private:
    std::string tag_;
};

// SetWidth and SetHeight both go through Resize, so a size set during a redraw redraws again;
// depth counts that nesting.
class Form : public torqvista::LayoutForm {
  public:
    double Width() const override { return w; }
    double Height() const override { return h; }
    void SetWidth(double v) override { Resize(v, h); }
    void SetHeight(double v) override { Resize(w, v); }
    bool IsMinimized() const override { return false; }
    std::vector<torqvista::LayoutControl*> Controls() override {
        std::vector<torqvista::LayoutControl*> out;
        for (auto& c : controls) out.push_back(c.get());
        return out;
    }
    void Resize(double nw, double nh) {
        // Returning on an unchanged size stops a redraw that sets the same size from recursing.
        if (nw == w && nh == h) return;
        w = nw;
        h = nh;
        // More than eight nested resizes means the layout keeps changing the form's size instead
        // of settling.
        if (++depth > 8) std::abort();  // the minimum-size rule must settle at once
        if (manager) manager->RedrawLayout();
        --depth;
    }
    double w = 0, h = 0;
    int depth = 0;
    CoolResize* manager = nullptr;
    std::vector<std::unique_ptr<Control>> controls;
};

// Reads a small number from the input, as a 16-bit signed value scaled to twips.
double Take(const std::uint8_t*& p, const std::uint8_t* end) {
    // With fewer than two bytes left it gives 0 and does not advance. Bytes 0x10 0x00 give 16,
    // scaled to 24.
    if (end - p < 2) return 0;
    std::int16_t v;
    std::memcpy(&v, p, 2);
    p += 2;
    return v * 1.5;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The whole input is parsed as one tag, geometry bytes included, so any byte sequence meets
    // the parser.
    Check(CoolResize::ParseTag(input) == Reference(input));

    // Layout: "|" separates records of tag text followed by eight bytes of geometry.
    Form form;
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + size;
    // fabs keeps the starting form size non-negative; -32768 becomes 49152.
    form.w = std::fabs(Take(p, end));
    form.h = std::fabs(Take(p, end));
    // Each record is the tag up to the next '|', then eight geometry bytes; a '|' inside those
    // bytes is taken as geometry.
    while (p < end && form.controls.size() < 64) {
        const std::uint8_t* bar = static_cast<const std::uint8_t*>(std::memchr(p, '|', end - p));
        const std::uint8_t* stop = bar ? bar : end;
        std::string tag(reinterpret_cast<const char*>(p), stop - p);
        p = bar ? bar + 1 : end;
        // A braced list evaluates its items left to right, so left, top, width and height are read
        // in that order.
        ControlRect r{Take(p, end), Take(p, end), Take(p, end), Take(p, end)};
        form.controls.push_back(std::make_unique<Control>(tag, r));
    }
    CoolResize layout;
    // The manager is set before SetLayout, so every later Resize runs the redraw.
    form.manager = &layout;
    layout.SetLayout(form);
    // Grow, shrink to zero, then narrow and tall; after each, the form must stay at least the
    // layout's base size.
    const double sizes[][2] = {{form.w + 1000, form.h + 700}, {0, 0}, {form.w / 2, form.h * 3}};
    for (const auto& s : sizes) {
        form.Resize(s[0], s[1]);
        Check(form.w >= layout.BaseWidth() && form.h >= layout.BaseHeight());
        for (const auto& item : layout.Items()) {
            const auto* c = static_cast<const Control*>(item.ctrl);
            // Style bits 3 anchor both sides, and bits 12 anchor top and bottom; such stretched
            // controls must keep non-negative sizes.
            if ((item.style & 3) == 3) Check(c->r_.width >= 0);
            if ((item.style & 12) == 12) Check(c->r_.height >= 0);
            Check(std::isfinite(c->r_.left) && std::isfinite(c->r_.top));
            Check(std::isfinite(c->r_.width) && std::isfinite(c->r_.height));
        }
    }
    return 0;
}
