/*
 * Chains the simulator, the byte loader and the default analysis. Each stage runs only if the one
 * before succeeded; the failing stage's message becomes the error, and the earlier stages' results
 * stay in the returned value.
 */
#include "simulation/simulated_analysis.h"

#include "recordings/recording_loader.h"

namespace torqvista {

SimulatedAnalysis AnalyseSimulatedRun(const SimulationOptions& options, const std::string& path) {
    SimulatedAnalysis out;
    out.run = SimulateRun(options);
    if (!out.run.ok()) {
        out.error = out.run.error;
        return out;
    }
    RecordingLoadResult loaded = LoadRecordingBytes(path, out.run.wav);
    if (!loaded.accepted()) {
        out.error = loaded.message;
        return out;
    }
    ApplyRecording(std::move(loaded), out.state, out.vars);
    out.state.ChartsReady = true;
    DetectionInputs inputs;
    out.analysis = AnalyseRecording(out.state, inputs);
    if (out.analysis.status != AnalysisStatus::Done) out.error = out.analysis.message;
    return out;
}

}  // namespace torqvista
