/*
 * Builds and runs the power panel. Build lays out the chart's frame, the unit list, the vehicle
 * boxes (registered in the shared TextBoxes), the results grid and the small chart surface.
 * BuildLargeView adds the hidden large view, and Connect wires them once both exist. Each edit of
 * a vehicle box runs Update: it reads the boxes, checks the correction standard, runs
 * RunPowerUpdate on the canvas of the visible view, then fills the grid and keeps the maximum
 * texts and the legend's place. Readouts are recomputed from the measurement's state on every
 * pointer move and after every redraw. Frame6_'s visibility decides throughout which surface is
 * current.
 */
#include "app/power_panel.h"

#include <QFontMetrics>

#include "base/colors.h"
#include "base/numbers.h"
#include "power/comparison_chart.h"
#include "power/power_chart.h"
#include "power/power_readout.h"
#include "power/power_update.h"
#include "ui/power_chart_surface.h"
#include "ui/user_locale.h"

namespace torqvista {

// Only references are stored and every widget starts null. Build and BuildLargeView must both run
// before Connect or any update, because those use pct22_ and Frame6_ as well as the small chart's
// members.
PowerPanel::PowerPanel(Measurement& measurement, Trans& trans, ProgramVersion version,
                       TextBoxes& boxes)
    : m_(measurement), trans_(trans), version_(version), boxes_(boxes) {}

void PowerPanel::Build(QWidget* client, SettingsStore& settings, const QString& settingsName) {
    Frame2_ = MakeFrame(client, "Frame2", QStringLiteral("[ Výkonové charakteristiky ]"), 8385, 120,
                        4965, 6585);
    auto* power = MakeLabel(Frame2_, "Label11", QStringLiteral("^ V ý k o n"), 195, 660, 135, 3000);
    power->setWordWrap(true);
    power->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetForeground(power, 0x000000FF);
    auto* torque =
        MakeLabel(Frame2_, "Label12", QStringLiteral("^ M o m e n t"), 4650, 660, 135, 3300);
    torque->setWordWrap(true);
    torque->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetForeground(torque, 0x0000C000);
    MakeLabel(Frame2_, "Label13", QStringLiteral("Otáčky >"), 3465, 4350, 1050, 225)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Shown over the power chart while its results cannot be right (the chart's view too coarse
    // for the stretch, or a computation that stopped).
    Label14_ = MakeLabel(Frame2_, "Label14", QStringLiteral("Výsledky jsou chybné !"), 1200, 2400,
                         2400, 300);
    SetBackground(Label14_, 0x000000FF);
    SetForeground(Label14_, 0x00FFFFFF);
    Label14_->setAlignment(Qt::AlignCenter);
    Label14_->hide();
    auto* unitLabel =
        MakeLabel(Frame2_, "Label15", QStringLiteral("Zobrazit v "), 120, 4425, 780, 225);
    Combo1_ = new QComboBox(Frame2_);
    // A list is named by its value on some platforms; the label's relation carries its caption.
    unitLabel->setBuddy(Combo1_);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->addItem(QStringLiteral("kW"), 0);
    Combo1_->addItem(QStringLiteral("HP"), 1);
    Combo1_->addItem(QStringLiteral("PS"), 2);
    Place(Combo1_, 900, 4365, 900, 315);
    Combo1_->setEnabled(false);

    // Each row pairs a caption label with the box that TextBoxes registers under boxName, with its
    // starting text.
    struct Row {
        const char* labelName;
        const char* caption;
        const char* boxName;
        const char* text;
    };
    const Row left[] = {{"Label16", "Stálý převod:", "txtprev1", "3.9"},
                        {"Label17", "Převod stupně:", "txtprev2", "3.8"},
                        {"Label18", "Váha vozu v kg:", "tvaha", "1000"},
                        {"Label19", "Čelní plocha vozu:", "txtplocha", "1715"},
                        {"Label20", "Koeficient tření:", "txttreni", "0.32"},
                        {"Label21", "Ztráty v %", "txtztr", "15"}};
    const Row right[] = {{"Label22", "Teplota vzduchu:", "txtteplota", "25"},
                         {"Label23", "Tlak vzduchu hpa:", "txttlak", "1018"},
                         {"Label24", "Nadmořská výška:", "txtvyska", "350"},
                         {"Label25", "Impulzů za otáčku:", "txpomer", "2"}};
    // Both columns start at the same top and step 300 per row. The left rows sit at 4770, 5070 …
    // 6270 and the right ones at 4770 … 5670. After the right loop, y is 4770 + 4 × 300 = 5970,
    // which puts the wheel row under the fourth right row.
    double y = 4770;
    for (const Row& r : left) {
        auto* lab =
            MakeLabel(Frame2_, r.labelName, QString::fromUtf8(r.caption), 120, y + 45, 1350, 225);
        boxes_.Add(Frame2_, r.boxName, r.text, 1485, y, 645, 285, lab);
        y += 300;
    }
    y = 4770;
    for (const Row& r : right) {
        auto* lab =
            MakeLabel(Frame2_, r.labelName, QString::fromUtf8(r.caption), 2280, y + 45, 1380, 225);
        boxes_.Add(Frame2_, r.boxName, r.text, 3675, y, 645, 285, lab);
        y += 300;
    }
    // The wheel: rim " x width / profile, the separators on one label behind the boxes.
    auto* wheel =
        MakeLabel(Frame2_, "Label26", QStringLiteral("Rozměr kola:"), 2280, y + 45, 945, 225);
    // Only r1 gets a fixed x. r2 and r3 are created at x 0 and moved once the separator label's
    // pixel position is known.
    auto* r1 = boxes_.Add(Frame2_, "r1", "13", 3300, y, 330, 285, wheel);
    // One label holds the separators; the width and profile boxes sit in its gaps.
    const QString separators = QStringLiteral("\" x          /");
    auto* gaps = MakeLabel(Frame2_, "Label27", separators, 0, y + 45, 1200, 225);
    // The offsets come from the label's own font metrics, so the boxes fall into the gaps of the
    // separator text whatever font the platform substitutes.
    const QFontMetrics metrics(gaps->font());
    gaps->move(r1->geometry().right() + 3, gaps->y());
    auto* r2 = boxes_.Add(Frame2_, "r2", "165", 0, y, 420, 285, wheel);
    // r2 starts one pixel past the advance of the quote, space, "x" and space. r3 starts three
    // pixels past the end of the whole string, after the slash.
    r2->move(gaps->x() + metrics.horizontalAdvance(QStringLiteral("\" x ")) + 1, r2->y());
    auto* r3 = boxes_.Add(Frame2_, "r3", "70", 0, y, 360, 285, wheel);
    r3->move(gaps->x() + metrics.horizontalAdvance(separators) + 3, r3->y());
    // The label is cut to its text plus 2 px, so it ends before r3's left edge.
    gaps->resize(metrics.horizontalAdvance(separators) + 2, gaps->height());
    // All thirteen vehicle boxes start disabled, txpomer among them, as do the unit list and the
    // chart surface.
    for (const char* name : {"txtprev1", "txtprev2", "r1", "r2", "r3", "tvaha", "txtplocha",
                             "txttreni", "txtztr", "txtteplota", "txttlak", "txtvyska", "txpomer"})
        boxes_.at(name)->setEnabled(false);

    // [ Data ]: the results table.
    Frame3_ = MakeFrame(client, "Frame3", QStringLiteral("[ Data ]"), 8385, 6720, 4965, 1575);
    CoolGrid11_ = new CoolGrid1(Frame3_);
    CoolGrid11_->setObjectName(QStringLiteral("CoolGrid11"));
    Place(CoolGrid11_, 90, 225, 4785, 1260);
    CoolGrid11_->model().DisableSort = true;
    CoolGrid11_->model().SetRowHeight(14);
    GridFont gridFont;  // MS Sans Serif 8.25, Central European
    CoolGrid11_->model().SetFontCell(gridFont);
    CoolGrid11_->model().SetFontHeader(gridFont);
    CoolGrid11_->setSettingsStore(&settings, settingsName);

    // The power chart lies on the window, over its frame.
    pct2_ = new DrawingSurface(client);
    pct2_->setObjectName(QStringLiteral("pct2"));
    ConfigurePowerChartSurface(*pct2_);
    pct2_->move(Px(kPct2Rect.left), Px(kPct2Rect.top));
    pct2_->setEnabled(false);
    // The canvas lives as long as the surface; UpdateOn and RedrawComparison draw on it whenever
    // the small view is chosen.
    pct2Canvas_ = std::make_unique<SurfaceCanvas>(*pct2_);
}

void PowerPanel::BuildLargeView(QWidget* client) {
    // The large power chart covers nearly the whole window while it shows.
    Frame6_ = MakeFrame(client, "Frame6", QStringLiteral("[ Výkonová charakteristika ]"), 60, 60,
                        13305, 8745);
    pct22_ =
        MakeSurface(Frame6_, "pct22", 75, 255, 13155, 8400, true, ScaleMode::Pixels, 0x00FFFFFF);
    Frame6_->hide();
    // It paints its own background over what it covers.
    SetBackground(Frame6_, SystemColor(kColorButtonFace));
    pct22Canvas_ = std::make_unique<SurfaceCanvas>(*pct22_);
}

// txpomer is left out of this list. SignalPanel::Connect wires it to the live detection inputs, so
// editing it does not recompute the power.
void PowerPanel::Connect() {
    for (const char* name : {"txtprev1", "txtprev2", "r1", "r2", "r3", "tvaha", "txtplocha",
                             "txttreni", "txtztr", "txtteplota", "txttlak", "txtvyska"})
        connect(boxes_.at(name), &QLineEdit::textChanged, this, &PowerPanel::Update);
    connect(Combo1_, &QComboBox::currentIndexChanged, this, &PowerPanel::Combo1_Click);
    connect(pct2_, &DrawingSurface::clicked, this, &PowerPanel::pct2_Click);
    connect(pct22_, &DrawingSurface::clicked, this, &PowerPanel::pct22_Click);
    for (DrawingSurface* s : {pct2_, pct22_}) {
        connect(s, &DrawingSurface::mouseMoved, this,
                [this, s](Qt::MouseButtons, double x, double) { ShowReadout(s, x); });
        // The lambda's context is the surface itself, so the connection ends with that surface.
        connect(s, &DrawingSurface::pointerLeft, s, [s] { s->setReadout(std::nullopt); });
    }
}

void PowerPanel::UpdateAccessibleNames() {
    // The title is read at the moment of the call, so the grid's name is whatever the frame shows
    // then.
    CoolGrid11_->setAccessibleName(Frame3_->title());
    for (DrawingSurface* s : {pct2_, pct22_}) s->setAccessibleName(s->objectName());
}

// isHidden looks at Frame6_'s own flag only, not at whether an ancestor is hidden.
DrawingSurface* PowerPanel::PowerSurface() const { return !Frame6_->isHidden() ? pct22_ : pct2_; }

// The fields hold the raw box texts; parsing is left to the computation. The unit is the list
// position, 0 to 2 for the three entries.
VehicleInputs PowerPanel::ReadVehicleInputs() const {
    VehicleInputs v;
    v.finalDrive = boxes_.text("txtprev1");
    v.gear = boxes_.text("txtprev2");
    v.rim = boxes_.text("r1");
    v.tyreWidth = boxes_.text("r2");
    v.tyreProfile = boxes_.text("r3");
    v.mass = boxes_.text("tvaha");
    v.area = boxes_.text("txtplocha");
    v.cd = boxes_.text("txttreni");
    v.losses = boxes_.text("txtztr");
    v.temperature = boxes_.text("txtteplota");
    v.pressure = boxes_.text("txttlak");
    v.altitude = boxes_.text("txtvyska");
    v.unit = Combo1_->currentIndex();
    return v;
}

void PowerPanel::DrawEmpty() {
    // The grid is drawn on whichever surface is current, with the fixed tops 120, 120 and 8000.
    SurfaceCanvas canvas(*PowerSurface());
    DrawPowerChartGrid(canvas, 120, 120, 8000, version_);
    // The results table: four columns over one empty record.
    CoolGrid11_->events().PaintHeader = [this](std::uint32_t&, std::int16_t&, std::int16_t&,
                                               std::string& Value, std::string&) {
        Value = trans_.TranslateText(Value);
    };
    CoolGrid11_->setInitString(
        QStringLiteral("cas&Čas:75^otacky&Otáčky:75^vykon&Výkon:75^kroutak&Moment:75^"));
    // The data source names the same four fields as the init string, then one line of empty
    // fields.
    CoolGrid11_->setDataSource(QStringLiteral("cas;otacky;vykon;kroutak;\r\n;;;;\r\n"));
}

// Redraws the view that is visible: pct22 while the large frame shows, otherwise pct2.
void PowerPanel::Update() { UpdateOn(!Frame6_->isHidden()); }

void PowerPanel::UpdateOn(bool largeView) {
    PowerUpdateInputs inputs;
    inputs.vehicle = ReadVehicleInputs();
    inputs.decimalSeparator = UserDecimalSeparator();
    inputs.version = version_;
    // The standard is checked against the temperature and pressure boxes on every update. A
    // refused outcome raises the warning below.
    const CorrectionOutcome correction =
        CheckCorrection(CorrectionFormulaOf(standard_), ReadNumber(inputs.vehicle.temperature),
                        ReadNumber(inputs.vehicle.pressure), humidity_);
    // The program's own factor is worked out by the computation itself, as it always was.
    if (!correction.own) inputs.correctionFactor = correction.factor;
    inputs.correctionLabel = CorrectionLabelText();
    // The comparison's shown runs are taken in the unit chosen in the list, so they match the
    // current run's curves.
    inputs.references = m_.comparison().ShownCurves(inputs.vehicle.unit);
    // The canvas follows the argument, not visibility. RedrawComparison relies on this to draw the
    // small chart while the large one covers it.
    SurfaceCanvas& canvas = largeView ? *pct22Canvas_ : *pct2Canvas_;
    const PowerUpdateResult r = RunPowerUpdate(m_.state(), canvas, trans_, inputs);
    maxPowerText_ = r.maxPowerText;
    maxTorqueText_ = r.maxTorqueText;
    (largeView ? legendOnPct22_ : legendOnPct2_) = r.legend;
    CoolGrid11_->setDataSource(Utf8(r.recordText));
    // Results that stopped part way, or of a stretch too coarsely placed on the chart's view,
    // are wrong: say so.
    Label14_->setVisible(m_.ChartReady() &&
                         (!r.power.complete() || correction.refused() ||
                          m_.CheckResolution(inputs.vehicle, inputs.correctionFactor).tooCoarse));
    // Must follow the redraw: readouts shown at that moment re-read the new curves at their
    // guide's place.
    RefreshReadouts();
}

void PowerPanel::ShowReadout(DrawingSurface* surface, double x) {
    // Without a ready chart there is nothing to read, so any readout on this surface is cleared.
    if (!m_.ChartReady()) {
        surface->setReadout(std::nullopt);
        return;
    }
    // Both borders are taken off. For example, a clientOffset of 2 on a 400-px-wide surface leaves
    // 396 px for the frame.
    const int inset = 2 * surface->clientOffset();
    const PowerChartFrame frame =
        PowerFrameOf(m_.state(), surface->width() - inset, surface->height() - inset,
                     surface->outerWidthTwips(), surface->outerHeightTwips());
    // x arrives in the surface's scale. With Twips it is divided by kTwipsPerPixel; with Pixels it
    // is used as is.
    const double xPixels = surface->scaleMode() == ScaleMode::Twips ? x / kTwipsPerPixel : x;
    // The current run first, then the comparison's shown runs in the chart's unit.
    std::vector<CurveSet> sets{CurrentRunCurves(m_.state())};
    // Reference curves use Unit(), which clamps an index of -1 to 0, while the unit name below
    // takes the list index directly.
    for (const DrawnCurveSet& reference : m_.comparison().ShownCurves(Unit()))
        sets.push_back(ReferenceCurves(reference));
    std::vector<PixelRect> legend;
    // The legend is avoided only when one was recorded for this very surface.
    if (const auto& place = surface == pct22_ ? legendOnPct22_ : legendOnPct2_)
        legend.push_back(*place);
    surface->setReadout(
        PlanPowerReadout(sets, frame, xPixels, PowerUnitName(Combo1_->currentIndex()),
                         UserDecimalSeparator(), trans_, surface->readoutMeasure(), legend));
}

void PowerPanel::HideReadouts() {
    for (DrawingSurface* s : {pct2_, pct22_}) s->setReadout(std::nullopt);
}

// Each surface showing a readout has its guide's device x converted back to its own scale and read
// again. Surfaces without a readout stay without one.
void PowerPanel::RefreshReadouts() {
    for (DrawingSurface* s : {pct2_, pct22_}) {
        if (const auto& r = s->readout())
            ShowReadout(s, FromDevicePixels(r->guideX, s->scaleMode()));
    }
}

void PowerPanel::HideWarning() { Label14_->hide(); }

void PowerPanel::Recompute() {
    // Nothing happens without an open recording (empty path).
    if (!m_.path().empty()) Update();
}

void PowerPanel::Combo1_Click() {
    // With no recording but a comparison loaded, a unit change redraws only the references in the
    // new unit. Otherwise Recompute runs, which does nothing without a recording.
    if (m_.path().empty() && !m_.comparison().empty()) {
        RedrawComparison();
    } else {
        Recompute();
    }
}

// A list with nothing selected gives -1, which becomes 0, the kW entry.
int PowerPanel::Unit() const { return std::max(0, Combo1_->currentIndex()); }

// With a recording open, a shown large view first gets the small chart redrawn through
// UpdateOn(false); Update then draws the large one. Without a recording, only the current canvas
// is drawn and the results table is not touched.
void PowerPanel::RedrawComparison() {
    if (!m_.path().empty()) {
        // The small chart is what "Export graf" and the report save: it follows the comparison
        // even while the large view covers it.
        if (!Frame6_->isHidden()) UpdateOn(false);
        Update();
        return;
    }
    SurfaceCanvas& canvas = !Frame6_->isHidden() ? *pct22Canvas_ : *pct2Canvas_;
    const std::vector<DrawnCurveSet> shown = m_.comparison().ShownCurves(Unit());
    if (shown.empty()) {
        // An empty comparison resets the background and draws the bare grid at the start-up tops.
        canvas.SetBackColor(power_chart_colors::kBackground);
        DrawPowerChartGrid(canvas, kStartupPowerTop, kStartupTorqueTop, kStartupRpmTop, version_);
    } else {
        DrawComparisonChart(canvas, shown, version_);
    }
}

// Nothing is redrawn here; the new standard and humidity take effect at the next Update.
void PowerPanel::SetCorrection(CorrectionStandard standard, std::optional<double> humidity) {
    standard_ = standard;
    humidity_ = humidity;
}

std::string PowerPanel::CorrectionLabelText() const {
    return CorrectionLabel(standard_, Translator(trans_));
}

std::optional<std::string> PowerPanel::CorrectionRefusal() const {
    // The check is the same as UpdateOn's and reads the boxes' current text, so it agrees with the
    // correction part of the warning.
    const VehicleInputs v = ReadVehicleInputs();
    const CorrectionOutcome outcome =
        CheckCorrection(CorrectionFormulaOf(standard_), ReadNumber(v.temperature),
                        ReadNumber(v.pressure), humidity_);
    if (!outcome.refused()) return std::nullopt;
    // %1 gets the standard's title; %2 and %3 get the temperature and pressure exactly as typed.
    return FillPlaceholders(
        trans_.TranslateText("Norma %1 pro zadané počasí neplatí (teplota %2 °C, tlak %3 hPa)."),
        {CorrectionTitle(standard_), v.temperature, v.pressure});
}

// The large frame is moved to the client's corner and shown before Update, so Update sees Frame6_
// visible and draws on pct22.
void PowerPanel::pct2_Click() {
    // The large view covers the small chart: its readout goes with the pointer.
    pct2_->setReadout(std::nullopt);
    Frame6_->move(Px(60), Px(60));
    Frame6_->show();
    Update();
}

void PowerPanel::pct22_Click() {
    // Hiding recomputes nothing: pct2 keeps what was last drawn on it.
    pct22_->setReadout(std::nullopt);
    Frame6_->hide();
}

}  // namespace torqvista
