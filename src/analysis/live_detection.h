#pragma once
// The pulse detection of a recording while it is made: the sound input's data comes in blocks of
// any size, in the recording's own format, and each block is converted as the loader converts a
// file and goes through the analysis's own detection at once. What a user sees while recording
// (the speed, the pulses, the signal) is thus what the analysis of the saved file will find.
// Memory stays bounded however long the recording: only the recent pulses and samples are kept.

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "analysis/pulse_detection.h"
#include "base/working_state.h"
#include "recordings/recording_loader.h"

namespace torqvista {

// A pulse as the analysis enters it: its time, its speed and its sample buffer index.
struct LivePulse {
    float time = 0;
    float rpm = 0;
    float sample = 0;
    bool operator==(const LivePulse&) const = default;
};

// Samples of the signal view kept while recording: half a second.
inline constexpr std::size_t kLiveSignalSamples = 22050;
// Seconds of pulses kept for the speed trace.
inline constexpr double kLiveTraceSeconds = 30;

class LiveDetection {
  public:
    // `format` is an accepted header; the thresholds are checked ones (CheckAnalysisInputs).
    LiveDetection(const RecordingHeader& format, int peak, int rest, float restSamples,
                  const LiveDetectionInputs& live);

    // Takes the next bytes of the sample data, cut anywhere (a frame split between two blocks
    // is completed by the next).
    void Feed(std::span<const std::uint8_t> data);

    // The speed at the last pulse, as the analysis gives it for that pulse; 0 before the
    // second pulse.
    float Speed() const { return speed_; }
    // Pulse entries found so far (the first pulse only opens the first interval).
    std::size_t PulseEntries() const { return entries_; }
    // The pulses of the last kLiveTraceSeconds, oldest first.
    const std::deque<LivePulse>& RecentPulses() const { return recent_; }
    // The pulse entries found by the last Feed.
    std::span<const LivePulse> NewPulses() const { return fresh_; }
    // The last up to kLiveSignalSamples sample buffer bytes, oldest first.
    std::vector<std::uint8_t> RecentSamples() const;
    // Sample buffer samples so far (44100 a second).
    std::uint64_t Samples() const { return samples_; }
    // The largest level of the first channel since the last call, 0 to 1 of full scale, and
    // whether a sample reached full scale (clipping) since then.
    double TakePeak();
    bool TakeClipped();

  private:
    void Measure(const std::uint8_t* data, std::size_t frames);
    void Collect();

    RecordingHeader format_;
    std::size_t frameBytes_;
    WorkingState state_;  // the detector's pulse arrays, emptied after each block
    PulseDetector detector_;
    std::vector<std::uint8_t> partial_;  // bytes of a frame cut by the end of a block
    std::vector<std::uint8_t> converted_;
    std::vector<std::uint8_t> ring_;  // the signal's last samples
    std::size_t ringNext_ = 0;
    std::uint64_t samples_ = 0;
    std::deque<LivePulse> recent_;
    std::vector<LivePulse> fresh_;
    std::size_t entries_ = 0;
    float speed_ = 0;
    double peak_ = 0;
    bool clipped_ = false;
};

}  // namespace torqvista
