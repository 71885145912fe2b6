/*
 * Turns the full-throttle runs found in a series into menu items. ListedRuns trims them to at most
 * kMostListedRuns, FoundRunText writes each item's caption, and Show rebuilds the menu so that
 * choosing an item hands its run to `chosen`.
 */
#include "app/found_runs_menu.h"

#include <QAction>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "app/window_look.h"

namespace torqvista {

std::vector<FoundRun> ListedRuns(const FullThrottleRuns& found) {
    std::vector<FoundRun> runs = found.runs;
    if (runs.size() <= static_cast<std::size_t>(kMostListedRuns)) return runs;
    // Stable, so runs that rise equally stay in time order when the cut at kMostListedRuns falls
    // among them. With 45 runs, the 30 that rise most are kept and then put back in start-time
    // order.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const FoundRun& a, const FoundRun& b) { return a.rise() > b.rise(); });
    runs.resize(kMostListedRuns);
    std::sort(runs.begin(), runs.end(),
              [](const FoundRun& a, const FoundRun& b) { return a.from < b.from; });
    return runs;
}

QString FoundRunText(Trans& trans, int number, const FoundRun& run) {
    const QLocale locale = QLocale::system();
    const std::string text = trans.TranslateText("Jízda %1: %2 s až %3 s, %4 až %5 ot/min");
    // Times are shown with two decimals in the system locale's format, and speeds are rounded to
    // whole revolutions.
    return Utf8(FillPlaceholders(
        text, {std::to_string(number), locale.toString(run.from, 'f', 2).toStdString(),
               locale.toString(run.to, 'f', 2).toStdString(),
               std::to_string(std::lround(run.rpmFrom)), std::to_string(std::lround(run.rpmTo))}));
}

void FoundRunsMenu::Clear() {
    menu_->clear();
    menu_->setEnabled(false);
}

void FoundRunsMenu::Show(const FullThrottleRuns& found) {
    Clear();
    const std::vector<FoundRun> runs = ListedRuns(found);
    int number = 0;
    for (const FoundRun& run : runs) {
        ++number;
        QAction* item = menu_->addAction(FoundRunText(trans_, number, run));
        item->setObjectName(QStringLiteral("mnurun%1").arg(number));
        // The run is captured by value, so each item keeps its own run after `found` is gone.
        connect(item, &QAction::triggered, this, [this, run] {
            if (chosen) chosen(run);
        });
    }
    menu_->setEnabled(!runs.empty());
}

}  // namespace torqvista
