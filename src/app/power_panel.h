#pragma once
// The power panel "[ Výkonové charakteristiky ]": the power chart `pct2` and its large view
// `pct22` in "[ Výkonová charakteristika ]", the unit, the vehicle's data and the results table
// "[ Data ]". Any change of the data recomputes the power of the measurement's curve and redraws
// the chart and the table; results that cannot be right are flagged over the chart.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <memory>
#include <string>

#include "app/program_version.h"
#include "app/window_look.h"
#include "base/settings_store.h"
#include "measurement/measurement.h"
#include "power/correction_standards.h"
#include "translation/trans.h"
#include "ui/cool_grid1.h"
#include "ui/drawing_surface.h"
#include "ui/surface_canvas.h"

namespace torqvista {

class PowerPanel : public QObject {
    Q_OBJECT

  public:
    PowerPanel(Measurement& measurement, Trans& trans, ProgramVersion version, TextBoxes& boxes);

    // The chart's frame with the unit and the vehicle's data (the pulses per revolution among
    // them), the results table's frame and the chart over them.
    void Build(QWidget* client, SettingsStore& settings, const QString& settingsName);
    // The large view, built over everything else.
    void BuildLargeView(QWidget* client);
    // Wires the inputs' handlers, once every box exists.
    void Connect();
    void UpdateAccessibleNames();

    DrawingSurface* pct2() const { return pct2_; }
    DrawingSurface* pct22() const { return pct22_; }
    SurfaceCanvas& pct2Canvas() { return *pct2Canvas_; }
    CoolGrid1* CoolGrid11() const { return CoolGrid11_; }
    QComboBox* Combo1() const { return Combo1_; }
    QGroupBox* Frame2() const { return Frame2_; }
    QGroupBox* Frame6() const { return Frame6_; }
    QLabel* Label14() const { return Label14_; }
    // The current surface: the large one while its frame shows.
    DrawingSurface* PowerSurface() const;
    const std::string& MaxPowerText() const { return maxPowerText_; }
    const std::string& MaxTorqueText() const { return maxTorqueText_; }

    // The vehicle's data as the computation reads them.
    VehicleInputs ReadVehicleInputs() const;
    // The empty chart of the start-up and the empty results table.
    void DrawEmpty();
    // The power update: computes, draws the chart and fills the table.
    void Update();
    // The same once a recording is open (the unit's and the correction's change).
    void Recompute();
    // After the comparison changed: the power update with a recording open, otherwise the
    // shown references alone (or the empty chart when none is shown).
    void RedrawComparison();
    // The power unit's list position as the comparison's power is drawn in (kW with none).
    int Unit() const;

    // The correction standard and the air's humidity (percent; nullopt: not known).
    void SetCorrection(CorrectionStandard standard, std::optional<double> humidity);
    CorrectionStandard standard() const { return standard_; }
    // What the chart and the report say of the correction (empty for the program's own).
    std::string CorrectionLabelText() const;
    // Why the standard gives no factor at the weather in the boxes, translated; nullopt when it
    // gives one.
    std::optional<std::string> CorrectionRefusal() const;
    // Hides the flag over the chart (no results to flag).
    void HideWarning();

    // The guide and values at the pointer over a power chart (x in the surface's current scale);
    // the pointer leaving takes them away.
    void ShowReadout(DrawingSurface* surface, double x);
    void HideReadouts();

    void Combo1_Click();
    void pct2_Click();
    void pct22_Click();

  private:
    // After the chart was drawn anew: the readout shown reads the new curves at its place.
    void RefreshReadouts();
    // The power update drawn on pct22 (true) or pct2.
    void UpdateOn(bool largeView);

    Measurement& m_;
    Trans& trans_;
    ProgramVersion version_;
    TextBoxes& boxes_;
    QGroupBox* Frame2_ = nullptr;
    QGroupBox* Frame3_ = nullptr;
    QGroupBox* Frame6_ = nullptr;
    DrawingSurface* pct2_ = nullptr;
    DrawingSurface* pct22_ = nullptr;
    QComboBox* Combo1_ = nullptr;
    QLabel* Label14_ = nullptr;  // "Výsledky jsou chybné !"
    CoolGrid1* CoolGrid11_ = nullptr;
    std::unique_ptr<SurfaceCanvas> pct2Canvas_, pct22Canvas_;
    CorrectionStandard standard_ = CorrectionStandard::SaeJ1349;
    std::optional<double> humidity_;
    std::string maxPowerText_;
    std::string maxTorqueText_;
    // Where the comparison's legend stands on pct2 and on pct22, as last drawn: the readout keeps
    // off it.
    std::optional<PixelRect> legendOnPct2_;
    std::optional<PixelRect> legendOnPct22_;
};

}  // namespace torqvista
