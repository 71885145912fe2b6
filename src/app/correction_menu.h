#pragma once
// The menu "Korekce": the atmospheric correction standard the power is corrected by (SAE J1349,
// the program's own, by default) and the air's humidity for the standards that use it. The
// choice is kept in the settings store and handed to the power panel.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <functional>
#include <map>
#include <optional>

#include "app/power_panel.h"
#include "base/settings_store.h"
#include "power/correction_standards.h"
#include "translation/trans.h"
#include "ui/dialogs.h"

namespace torqvista {

inline constexpr const char* kCorrectionKey = "Correction";
inline constexpr const char* kHumidityKey = "Humidity";

class CorrectionMenu : public QObject {
    Q_OBJECT

  public:
    CorrectionMenu(PowerPanel& power, SettingsStore& settings, Trans& trans)
        : power_(power), settings_(settings), trans_(trans) {}

    // Adds the menu to `bar` before `before`, its items named mnukorekce_<standard>, and
    // "Vlhkost vzduchu…" (mnuvlhkost).
    QMenu* Build(QWidget* owner, QMenuBar* bar, QAction* before);
    // The choice kept in the settings store, handed to the power panel.
    void ReadSettings();

    // Chooses a standard (as its item does): kept, handed on and the power recomputed; weather
    // beyond the standard's range is said at once.
    void Choose(CorrectionStandard standard);
    // Sets the humidity in percent (nullopt: not known), as "Vlhkost vzduchu…" does.
    void SetHumidity(std::optional<double> percent);
    // "Vlhkost vzduchu…": asks for the humidity in percent, empty for not known.
    void AskHumidity();

    // A message for the user (translated already), shown by the window.
    std::function<void(MessageIcon, const std::string&)> showMessage;

  private:
    void Apply();

    PowerPanel& power_;
    SettingsStore& settings_;
    Trans& trans_;
    QWidget* owner_ = nullptr;
    std::map<CorrectionStandard, QAction*> items_;
    CorrectionStandard standard_ = CorrectionStandard::SaeJ1349;
    std::optional<double> humidity_;
};

}  // namespace torqvista
