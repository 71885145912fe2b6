// One complete paint of the results grid: 100 records of 4 columns, offscreen.
#include <benchmark/benchmark.h>

#include <QString>

#include "ui/cool_grid1.h"

namespace {

// Builds the header and `count` records, each ending in CRLF; for r = 1 the row reads
// 0.2;2050;1.37;179.5;.
QString Records(int count) {
    QString text = QStringLiteral("cas;otacky;vykon;kroutak;\r\n");
    for (int r = 0; r < count; ++r)
        text += QStringLiteral("%1;%2;%3;%4;\r\n")
                    .arg(r * 0.2)
                    .arg(2000 + 50 * r)
                    .arg(r * 1.37)
                    .arg(180 - r * 0.5);
    return text;
}

void BM_CoolGridPaint(benchmark::State& state) {
    torqvista::CoolGrid1 grid;
    grid.model().DisableSort = false;
    grid.setInitString(
        QStringLiteral("cas&Čas:75^otacky&Otáčky:75^vykon&Výkon:75^kroutak&Moment:75^"));
    // The grid is shown, filled with 100 records, focused and given row 3 as its selection once,
    // before the loop.
    grid.show();
    grid.setDataSource(Records(100));
    grid.setFocus();
    grid.setSelectedY(3);
    // Only the repaint is timed, so the setup above costs nothing per iteration.
    for (auto _ : state) grid.RePaint();
}
BENCHMARK(BM_CoolGridPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
