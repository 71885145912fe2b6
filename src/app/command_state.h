#pragma once
// Which of the main window's commands are offered, from what the window has done so far and
// whether a long command runs: plain values, so that what is offered when reads in one place.

namespace torqvista {

struct CommandState {
    bool opened = false;           // a recording was opened in this window
    bool analysisStarted = false;  // an analysis was started in this window, whatever came of it
    bool analysed = false;         // an analysis in this window succeeded
    bool chartReady = false;       // the speed chart shows an analysis, so its view can change
    bool busy = false;             // a long command runs
    bool recording = false;        // the recording window records: rebuilding would end it
};

struct EnabledCommands {
    bool open = false;           // "Otevři soubor" and its menu item
    bool analyse = false;        // "Analyzuj"
    bool analyseMenu = false;    // the menu's "Analyzovat"
    bool results = false;        // the saves, exports, report, the unit, the chart, the data
    bool detectionMode = false;  // "TTL logika"
    bool languages = false;      // the language menu
    bool view = false;           // "Přiblížit úsek", "Celý záznam", "Najdi jízdy"
    bool compareAdd = false;     // "Přidat do porovnání"
    bool compareOpen = false;    // "Otevřít porovnání…"
};

// While a command runs nothing may start another one, rebuild the window or change the view; the
// commands on results stay offered (they refuse, or work on copies, themselves).
constexpr EnabledCommands EnabledFor(const CommandState& s) {
    EnabledCommands e;
    e.open = !s.busy;
    e.analyse = s.opened && !s.busy;
    e.analyseMenu = s.analysisStarted && !s.busy;
    e.results = s.analysed;
    e.detectionMode = s.opened;
    e.languages = !s.busy && !s.recording;
    e.view = s.chartReady && !s.busy;
    // A comparison's change redraws the power chart; "Uložit porovnání…" and the comparison
    // window only read it or redraw, and stay offered.
    e.compareAdd = s.analysed && !s.busy;
    e.compareOpen = !s.busy;
    return e;
}

}  // namespace torqvista
