#include "layout/cool_resize.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace torqvista {
namespace {

class FakeControl : public LayoutControl {
  public:
    FakeControl(std::string tag, ControlRect rect) : tag_(std::move(tag)), rect_(rect) {}
    std::string Tag() const override { return tag_; }
    std::optional<ControlRect> Geometry() const override {
        if (!positioned) return std::nullopt;
        return rect_;
    }
    void SetLeft(double v) override { rect_.left = v; }
    void SetTop(double v) override { rect_.top = v; }
    void SetWidth(double v) override { rect_.width = v; }
    void SetHeight(double v) override {
        if (!fixedHeight) rect_.height = v;
    }
    const ControlRect& rect() const { return rect_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool positioned = true;  // false: a menu item
    bool fixedHeight = false;

  private:
    std::string tag_;
    ControlRect rect_;
};

// A window that, like the platform, reports every change of its size as a resize.
class FakeForm : public LayoutForm {
  public:
    FakeForm(double width, double height) : width_(width), height_(height) {}

    FakeControl& Add(std::string tag, ControlRect rect) {
        controls_.push_back(std::make_unique<FakeControl>(std::move(tag), rect));
        return *controls_.back();
    }
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void SetWidth(double w) override { Resize(w, height_); }
    void SetHeight(double h) override { Resize(width_, h); }
    bool IsMinimized() const override { return minimized; }
    std::vector<LayoutControl*> Controls() override {
        std::vector<LayoutControl*> out;
        for (auto& c : controls_) out.push_back(c.get());
        return out;
    }

    // The user (or the manager) changes the size; the resize handler runs when it changed.
    void Resize(double w, double h) {
        if (w == width_ && h == height_) return;
        width_ = w;
        height_ = h;
        ++resizes;
        if (manager != nullptr) manager->RedrawLayout();
    }

    CoolResize* manager = nullptr;
    bool minimized = false;
    int resizes = 0;

  private:
    double width_, height_;
    std::vector<std::unique_ptr<FakeControl>> controls_;
};

void ExpectRect(const FakeControl& c, double left, double top, double width, double height,
                const char* what) {
    EXPECT_DOUBLE_EQ(c.rect().left, left) << what;
    EXPECT_DOUBLE_EQ(c.rect().top, top) << what;
    EXPECT_DOUBLE_EQ(c.rect().width, width) << what;
    EXPECT_DOUBLE_EQ(c.rect().height, height) << what;
}

// A form with its layout manager attached as the window does it: the manager redraws on every
// resize once Load() has recorded the controls.
struct ManagedForm {
    ManagedForm(double width, double height) : form(width, height) { form.manager = &layout; }
    ManagedForm(const ManagedForm&) = delete;
    ManagedForm& operator=(const ManagedForm&) = delete;
    void Load() { layout.SetLayout(form); }

    FakeForm form;
    CoolResize layout;
};

TEST(CoolResizeTag, Codes) {
    struct Case {
        const char* tag;
        std::int32_t bits;
    };
    const Case
        cases[] =
            {
                {"", 0},       {"no codes", 0}, {"\\L", 1},        {"\\R", 2},
                {"\\T", 4},    {"\\B", 8},      {"\\H", 3},        {"\\V", 12},
                {"\\F", 15},   {"\\X", 16},     {"\\Y", 32},       {"\\W", 64},
                {"\\D", 128},  {"\\H\\V", 15},  {"\\H \\V", 15},   {"\\H\\N\\T", 4},
                {"\\H\\N", 0}, {"\\h", 0},      {"\\h\\R", 2},     {"L\\R", 2},
                {"\\", 0},     {"text\\", 0},   {"\\L\\", 1},      {"\\\\L", 1},
                {"\\XW", 16},  {"\\X\\W", 80},  {"note: \\R!", 2}, {"\\Q\\Z\\1", 0},
                {"\\Ľ\\R", 2},  // a multi-byte letter after a backslash is no code
            };
    for (const Case& c : cases) EXPECT_EQ(CoolResize::ParseTag(c.tag), c.bits) << c.tag;

    // A long tag: 300 codes, cleared in the middle.
    std::string tag;
    for (int i = 0; i < 150; ++i) tag += "\\H ";
    tag += "\\N";
    for (int i = 0; i < 149; ++i) tag += "\\T\\Y";
    EXPECT_EQ(CoolResize::ParseTag(tag), 4 | 32);
}

TEST(CoolResizeSetLayout, RecordsTaggedControlsInOrder) {
    FakeForm form(8000, 6000);
    form.Add("\\H", {100, 200, 1000, 500});
    form.Add("", {1, 1, 1, 1});                        // untagged
    form.Add("\\N", {1, 1, 1, 1});                     // bits come to 0
    form.Add("\\L", {1, 1, 1, 1}).positioned = false;  // a menu item
    form.Add("\\R\\B", {10.5, 11.5, 20.5, 30.5});      // whole units, halves to even
    form.Add("\\F", {-100, 3e9, 10, 10});              // does not fit a 32-bit record
    CoolResize layout;
    layout.SetLayout(form);
    EXPECT_EQ(layout.BaseWidth(), 8000);
    EXPECT_EQ(layout.BaseHeight(), 6000);
    ASSERT_EQ(layout.Items().size(), 2u);
    const auto& a = layout.Items()[0];
    EXPECT_EQ(a.style, 3);
    EXPECT_EQ(a.PoziceL, 100);
    EXPECT_EQ(a.PoziceT, 200);
    EXPECT_EQ(a.PoziceR, 8000 - 1100);
    EXPECT_EQ(a.PoziceB, 6000 - 700);
    EXPECT_EQ(a.Width, 1000);
    EXPECT_EQ(a.Height, 500);
    const auto& b = layout.Items()[1];
    EXPECT_EQ(b.style, 10);
    EXPECT_EQ(b.PoziceL, 10);
    EXPECT_EQ(b.PoziceT, 12);
    EXPECT_EQ(b.PoziceR, 7969);  // 8000 - 31
    EXPECT_EQ(b.PoziceB, 5958);  // 6000 - 42
    EXPECT_EQ(b.Width, 20);
    EXPECT_EQ(b.Height, 30);
}

// One control on a form resized once: where its tag's codes put it, and back at the size at
// load, where it was.
TEST(CoolResizeRedraw, EachCodeMovesAndStretches) {
    struct Case {
        const char* what;
        const char* tag;
        ControlRect rect;
        double loadWidth, loadHeight, width, height;
        ControlRect expected;
        bool fixedHeight = false;  // a drop-down list keeps its own height
    };
    const Case cases[] = {
        {"\\H grows 1000 wider",
         "\\H",
         {500, 100, 3000, 400},
         8000,
         6000,
         9000,
         7500,
         {500, 100, 4000, 400}},
        {"\\R moves 1000 right",
         "\\R",
         {6000, 100, 1000, 400},
         8000,
         6000,
         9000,
         7500,
         {7000, 100, 1000, 400}},
        {"\\L stays", "\\L", {100, 100, 1000, 400}, 8000, 6000, 9000, 7500, {100, 100, 1000, 400}},
        {"untagged stays",
         "",
         {100, 900, 1000, 400},
         8000,
         6000,
         9000,
         7500,
         {100, 900, 1000, 400}},
        {"\\X\\W in proportion",
         "\\X\\W",
         {1000, 700, 2000, 400},
         8000,
         6000,
         9000,
         7500,
         {1125, 700, 2250, 400}},
        {"\\V grows 1500 taller",
         "\\V",
         {100, 1000, 200, 3000},
         8000,
         6000,
         9000,
         7500,
         {100, 1000, 200, 4500}},
        {"\\B moves 1500 down",
         "\\B",
         {100, 5000, 200, 300},
         8000,
         6000,
         9000,
         7500,
         {100, 6500, 200, 300}},
        {"\\Y\\D in proportion",
         "\\Y\\D",
         {300, 1500, 200, 3000},
         8000,
         6000,
         9000,
         7500,
         {300, 1875, 200, 3750}},
        {"\\F both ways",
         "\\F",
         {200, 200, 7000, 5000},
         8000,
         6000,
         9000,
         7500,
         {200, 200, 8000, 6500}},
        // Width 2000 * 9000 / 8000 = 2250, then the right margin 5000 is kept.
        {"\\R\\W",
         "\\R\\W",
         {1000, 100, 2000, 400},
         8000,
         6000,
         9000,
         7500,
         {9000 - 5000 - 2250, 100, 2250, 400}},
        {"fractions kept",
         "\\X\\Y\\W\\D",
         {1000, 1000, 1000, 1000},
         3000,
         3000,
         3001,
         3002,
         {3001.0 * 1000 / 3000, 3002.0 * 1000 / 3000, 3001.0 * 1000 / 3000, 3002.0 * 1000 / 3000}},
        // Wider and taller than the form: scaled up and anchored right and bottom, the edges
        // would go below 0 and are clamped there.
        {"clamped at 0",
         "\\R\\W\\B\\D",
         {10, 10, 1500, 1500},
         1000,
         1000,
         2000,
         2000,
         {0, 0, 3000, 3000}},
        {"refused height",
         "\\V",
         {10, 100, 200, 300},
         1000,
         1000,
         2000,
         2000,
         {10, 100, 200, 300},
         true},
        // The bottom anchor uses the height the control really has.
        {"anchored with its own height",
         "\\B\\D",
         {10, 600, 200, 300},
         1000,
         1000,
         2000,
         2000,
         {10, 1600, 200, 300},
         true},
        // A form recorded at size 0 keeps its anchors and skips the proportions.
        {"only the right anchor applies",
         "\\X\\W\\R",
         {0, 0, 0, 0},
         0,
         0,
         100,
         100,
         {100, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ManagedForm managed(c.loadWidth, c.loadHeight);
        FakeControl& control = managed.form.Add(c.tag, c.rect);
        control.fixedHeight = c.fixedHeight;
        managed.Load();
        managed.form.Resize(c.width, c.height);
        ExpectRect(control, c.expected.left, c.expected.top, c.expected.width, c.expected.height,
                   c.what);
        managed.form.Resize(c.loadWidth, c.loadHeight);
        ExpectRect(control, c.rect.left, c.rect.top, c.rect.width, c.rect.height, c.what);
    }
}

TEST(CoolResizeRedraw, NeverSmallerThanAtLoad) {
    ManagedForm managed(8000, 6000);
    FakeForm& form = managed.form;
    auto& h = form.Add("\\H\\V", {100, 100, 7000, 5000});
    managed.Load();

    // Narrower and lower at once: the width springs back first; the resize that causes
    // checks the height and brings it back too.
    form.Resize(7000, 5000);
    EXPECT_EQ(form.Width(), 8000);
    EXPECT_EQ(form.Height(), 6000);
    EXPECT_EQ(form.resizes, 3);
    ExpectRect(h, 100, 100, 7000, 5000, "unchanged");

    // Only lower: the height springs back.
    form.Resize(9000, 10);
    EXPECT_EQ(form.Width(), 9000);
    EXPECT_EQ(form.Height(), 6000);
    ExpectRect(h, 100, 100, 8000, 5000, "wider only");
}

TEST(CoolResizeRedraw, NothingMovesWhileMinimised) {
    ManagedForm managed(8000, 6000);
    FakeForm& form = managed.form;
    auto& r = form.Add("\\R", {6000, 100, 1000, 400});
    managed.Load();
    form.minimized = true;
    form.Resize(0, 0);  // the platform's size of a minimised window
    EXPECT_EQ(form.Width(), 0);
    ExpectRect(r, 6000, 100, 1000, 400, "minimised");
    form.minimized = false;
    form.Resize(9000, 6000);
    ExpectRect(r, 7000, 100, 1000, 400, "restored and widened");
}

TEST(CoolResizeRedraw, RecordsStayFixedAfterSetLayout) {
    ManagedForm managed(8000, 6000);
    FakeForm& form = managed.form;
    auto& c = form.Add("\\R", {6000, 100, 1000, 400});
    managed.layout.RedrawLayout();  // before SetLayout: nothing to do, no form to touch
    managed.Load();
    c.SetTag("");                                  // a later tag change is not seen
    auto& late = form.Add("\\R", {0, 0, 10, 10});  // nor a control added later
    form.Resize(9000, 6000);
    EXPECT_DOUBLE_EQ(c.rect().left, 7000);
    EXPECT_DOUBLE_EQ(late.rect().left, 0);
}

TEST(CoolResizeRedraw, ManyControls) {
    ManagedForm managed(8000, 6000);
    std::vector<FakeControl*> controls;
    for (int i = 0; i < 300; ++i) {
        controls.push_back(&managed.form.Add("\\H", {10.0 * i, 0, 100, 10}));
    }
    managed.Load();
    ASSERT_EQ(managed.layout.Items().size(), 300u);
    managed.form.Resize(8500, 6000);
    for (int i = 0; i < 300; ++i) EXPECT_DOUBLE_EQ(controls[i]->rect().width, 600) << i;
}

}  // namespace
}  // namespace torqvista
