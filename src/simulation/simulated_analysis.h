#pragma once
// A simulated run opened through the recording loader and analysed with the default detection
// inputs, as a user would open and analyse it: for tests and benchmarks of what comes after the
// analysis (charts, views, power).

#include <string>

#include "analysis/pulse_detection.h"
#include "base/working_state.h"
#include "simulation/run_simulator.h"

namespace torqvista {

struct SimulatedAnalysis {
    std::string error;  // empty when the run was simulated, loaded and analysed
    SimulationResult run;
    WorkingState state;  // ChartsReady set, as after the window's start-up
    MainWindowVars vars;
    AnalysisResult analysis;
    bool ok() const { return error.empty(); }
};

SimulatedAnalysis AnalyseSimulatedRun(const SimulationOptions& options = {},
                                      const std::string& path = "simulated-run.wav");

}  // namespace torqvista
