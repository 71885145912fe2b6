#pragma once
// The program-wide record of the current measurement. Each command replaces the variables it
// owns and leaves the rest, so results stay visible until they are recomputed. The member names
// are the ones every subsystem refers to.

#include <cstdint>
#include <string>
#include <vector>

#include "base/chart_point.h"

namespace torqvista {

// The stretch of time the speed chart shows, in seconds. Empty (to not above from): the whole
// recording, 0 s to the last pulse, whatever its length.
struct TimeView {
    double from = 0;
    double to = 0;
    bool empty() const { return !(to > from); }
};

struct WorkingState {
    std::vector<float> PulseTime;           // seconds; entry 0 stays 0
    std::vector<float> PulseRpm;            // rpm; entry 0 stays 0
    std::vector<bool> PulseValid;           // passed the outlier test
    std::vector<float> CurveTime;           // 0..CurveLast
    std::vector<float> CurveRpm;            // 0..CurveLast
    std::vector<std::int32_t> ColumnPulse;  // first pulse drawn in each 2-pixel chart column
    std::vector<float> PulseSample;         // SampleBuffer index of each pulse
    std::vector<float> PowerCurve;          // 0..CurveLast-2, chosen unit
    std::vector<float> TorqueCurve;         // Nm
    std::vector<float> PowerCurveRpm;
    float LastPulse = 0;  // rest duration while analysing; PulseCount - 1 after success
    float CurveLast = 0;
    float RpmCeiling = 0;
    float PulseCount = 0;
    bool ChartsReady = false;
    std::vector<std::uint8_t> SampleBuffer;  // 44 header bytes, 8-bit 44100 Hz samples, >= one 0
    std::string RecordingPath;               // UTF-8; empty while none is loaded
    std::int16_t MaxPower = 0;
    std::int16_t MaxPowerRpm = 0;
    std::int16_t MaxTorque = 0;
    std::int16_t MaxTorqueRpm = 0;
    double PowerScale = 0;
    double TorqueScale = 0;
    std::int16_t RpmScale = 0;
    std::vector<ChartPoint> RpmPoints;    // 0..PointCount-1, speed chart pixels
    std::vector<ChartPoint> CurvePoints;  // 0..100, speed chart pixels
    std::vector<float> RpmWindow;         // work window of the trimmed mean
    TimeView ChartView;                   // what the speed chart shows; empty: everything
    // Accepted opens so far, and the one whose analysis the pulse series and the results come
    // from (0: none), so that no output pairs one recording's name with another's numbers.
    std::uint64_t RecordingLoads = 0;
    std::uint64_t ResultsOfLoad = 0;
};

// Variables owned by the main window object rather than by the record: they start at 0 with
// every new main window (program start and each language switch).
struct MainWindowVars {
    std::int16_t ChannelCount = 0;
    std::int32_t SampleRate = 0;
    std::int16_t BitsPerSample = 0;
    std::int16_t PointCount = 0;
};

}  // namespace torqvista
