// A comparison file and an analyse output of any bytes: read as the window and the tool read
// them, and what is accepted drawn as the power update draws it. Besides crashes it checks that a
// refusal gives no reference, that an accepted comparison holds at most six references with
// curves that pair up and colours of their own, and that writing it and reading it back gives
// the same comparison.

#include <cstdint>
#include <string>
#include <vector>

#include "base/chart_canvas.h"
#include "comparison/comparison.h"
#include "power/comparison_chart.h"

namespace {

using torqvista::ChartCanvas;
using torqvista::LinePattern;
using torqvista::ScaleMode;

// Draws nowhere: the plan's arithmetic on any curves is what is under test.
class NullCanvas final : public ChartCanvas {
  public:
    void SetScaleMode(ScaleMode mode) override { scale_ = mode; }
    ScaleMode GetScaleMode() const override { return scale_; }
    double ScaleWidth() const override { return scale_ == ScaleMode::Twips ? 4125 : 275; }
    double ScaleHeight() const override { return scale_ == ScaleMode::Twips ? 3720 : 248; }
    double OuterWidthTwips() const override { return 4125; }
    double OuterHeightTwips() const override { return 3720; }
    void SetBackColor(std::uint32_t) override {}
    void SetForeColor(std::uint32_t) override {}
    void SetLinePattern(LinePattern) override {}
    void SetFontBold(bool) override {}
    void Clear() override {}
    void Line(double, double, double, double, std::uint32_t) override { ++lines; }
    void LineTo(double, double, std::uint32_t) override {}
    void FilledBox(double, double, double, double, std::uint32_t) override {}
    void Point(double, double) override {}
    void TextOut(int, int, const std::string&) override {}
    void BlockCopy(const ChartCanvas&, std::int64_t, std::int64_t, std::uint32_t) override {}
    std::uint64_t lines = 0;

  private:
    ScaleMode scale_ = ScaleMode::Pixels;
};

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

bool Same(const torqvista::Reference& a, const torqvista::Reference& b) {
    return a.name == b.name && a.recording == b.recording && a.stretchFrom == b.stretchFrom &&
           a.stretchTo == b.stretchTo && a.vehicle.unit == b.vehicle.unit &&
           a.vehicle.mass == b.vehicle.mass && a.correction == b.correction && a.rpm == b.rpm &&
           a.power == b.power && a.torque == b.torque && a.maxPower == b.maxPower &&
           a.maxTorque == b.maxTorque && a.shown == b.shown && a.colour == b.colour;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torqvista;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const ComparisonLoad load = ParseComparison(text, "fuzz.json");
    std::vector<DrawnCurveSet> drawn;
    if (load.error) {
        Require(load.comparison.empty());
    } else {
        const Comparison& c = load.comparison;
        Require(c.size() <= kMaxReferences);
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Reference& r = c.references()[i];
            Require(r.rpm.size() == r.power.size() && r.rpm.size() == r.torque.size());
            Require(r.colour >= 0 && r.colour < static_cast<int>(ReferenceColours().size()));
            for (std::size_t j = 0; j < i; ++j) Require(c.references()[j].colour != r.colour);
        }
        const ComparisonLoad again = ParseComparison(ComparisonJson(c), "again.json");
        Require(!again.error && again.comparison.size() == c.size());
        for (std::size_t i = 0; i < c.size(); ++i)
            Require(Same(c.references()[i], again.comparison.references()[i]));
        for (int unit = 0; unit < 3; ++unit) Require(c.MaximaTable(unit).size() == c.size());
        drawn = c.ShownCurves(static_cast<int>(size % 3));
    }

    const ReferenceLoad analyse = ParseAnalyseReference(text, "fuzz.json");
    if (!analyse.error) {
        const Reference& r = analyse.reference;
        Require(r.rpm.size() == r.power.size() && r.rpm.size() == r.torque.size());
        Comparison c;
        Require(!c.Add(r));
        for (DrawnCurveSet& set : c.ShownCurves(0)) drawn.push_back(std::move(set));
    }

    NullCanvas canvas;
    DrawComparisonChart(canvas, drawn, {2, 1, 13});
    WorkingState state;
    CoverReferences(state, drawn);
    DrawReferenceCurves(canvas, drawn, state.PowerScale, state.TorqueScale, state.RpmScale);
    DrawReferenceLegend(canvas, drawn);
    return 0;
}
