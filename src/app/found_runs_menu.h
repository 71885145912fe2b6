#pragma once
// "Nalezené jízdy": the full-throttle runs the automatic stretch found in the analysed series,
// one menu item each (its times and speeds), so that a run is chosen with a click.

#include <QMenu>
#include <QObject>
#include <functional>

#include "analysis/auto_stretch.h"
#include "translation/trans.h"

namespace torqvista {

// At most this many runs are listed: the ones that rise most, in time order. A day's recording
// can hold thousands, more than a menu can show.
inline constexpr int kMostListedRuns = 30;

class FoundRunsMenu : public QObject {
    Q_OBJECT

  public:
    FoundRunsMenu(QMenu* menu, Trans& trans) : menu_(menu), trans_(trans) {}

    // Lists `found` (its items named "mnurun1", "mnurun2", … in time order) and enables the menu;
    // none clears and disables it.
    void Show(const FullThrottleRuns& found);
    void Clear();

    // A run was chosen.
    std::function<void(const FoundRun&)> chosen;

  private:
    QMenu* menu_;
    Trans& trans_;
};

// The text of a run's item: its number, times and speeds in the interface language.
QString FoundRunText(Trans& trans, int number, const FoundRun& run);

// The runs a menu lists: every one up to kMostListedRuns, else the ones that rise most, in time
// order.
std::vector<FoundRun> ListedRuns(const FullThrottleRuns& found);

}  // namespace torqvista
