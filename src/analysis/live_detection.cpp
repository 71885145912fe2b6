/*
 * Turns raw input blocks into detected pulses. Feed first completes any frame left over from the
 * previous block, then measures level and clipping on the raw bytes, converts whole frames to
 * sample buffer bytes, passes them to the detector and copies them into a half-second ring.
 * Collect then drains the detector's arrays back to their placeholder entry, so the WorkingState
 * stays small, and trims the recent pulses to the trace window. TakePeak and TakeClipped report
 * and reset what Measure gathered since their last call.
 */
#include "analysis/live_detection.h"

#include <algorithm>
#include <cstdlib>

namespace torqvista {

LiveDetection::LiveDetection(const RecordingHeader& format, int peak, int rest, float restSamples,
                             const LiveDetectionInputs& live)
    : format_(format),
      frameBytes_(FrameBytes(format)),
      detector_(state_, peak, rest, restSamples, live, false),
      ring_(kLiveSignalSamples, 128) {
    // A cut frame always holds fewer than frameBytes_ bytes, so this reserve covers every partial
    // frame.
    partial_.reserve(frameBytes_);
}

void LiveDetection::Feed(std::span<const std::uint8_t> data) {
    // Cleared on each call, so NewPulses reports only this Feed's entries.
    fresh_.clear();
    // Complete a frame cut by the last block first.
    if (!partial_.empty()) {
        // Takes only the bytes the frame still lacks; a block too short to complete it returns
        // below and waits for the next block.
        const std::size_t take = std::min(frameBytes_ - partial_.size(), data.size());
        partial_.insert(partial_.end(), data.begin(), data.begin() + take);
        data = data.subspan(take);
        if (partial_.size() < frameBytes_) return;
        Measure(partial_.data(), 1);
        // Room for one frame's output, the same two bytes per frame the whole-frame path allows.
        converted_.resize(2);
        const std::size_t n = ConvertSampleFrames(format_, partial_.data(), 1, converted_.data());
        partial_.clear();
        detector_.Feed({converted_.data(), n});
        samples_ += n;
        for (std::size_t k = 0; k < n; ++k) {
            ring_[ringNext_] = converted_[k];
            ringNext_ = (ringNext_ + 1) % ring_.size();
        }
    }
    const std::size_t frames = data.size() / frameBytes_;
    if (frames > 0) {
        Measure(data.data(), frames);
        converted_.resize(frames * 2);
        const std::size_t n = ConvertSampleFrames(format_, data.data(), frames, converted_.data());
        detector_.Feed({converted_.data(), n});
        samples_ += n;
        // Only the last half second reaches the ring.
        const std::size_t keep = std::min(n, ring_.size());
        for (std::size_t k = n - keep; k < n; ++k) {
            ring_[ringNext_] = converted_[k];
            ringNext_ = (ringNext_ + 1) % ring_.size();
        }
    }
    // Keeps the tail of fewer than frameBytes_ bytes; an empty tail clears partial_.
    partial_.assign(data.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes_), data.end());
    Collect();
}

// Moves the entries the detector appended into the recent pulses and empties its arrays again
// (entry 0, the placeholder, stays), so that they never grow.
void LiveDetection::Collect() {
    const std::size_t size = state_.PulseTime.size();
    for (std::size_t k = 1; k < size; ++k) {
        const LivePulse pulse{state_.PulseTime[k], state_.PulseRpm[k], state_.PulseSample[k]};
        fresh_.push_back(pulse);
        recent_.push_back(pulse);
        speed_ = pulse.rpm;
    }
    entries_ += size - 1;
    // AppendStarts writes new entries from PulseTime.size() on, so shrinking to 1 makes each block
    // start again at index 1.
    state_.PulseTime.resize(1);
    state_.PulseRpm.resize(1);
    state_.PulseValid.resize(1);
    state_.PulseSample.resize(1);
    // Recording time from the sample count at 44100 a second; recent_ grows at its back, so
    // expired pulses are at its front.
    const double now = static_cast<double>(samples_) / 44100.0;
    while (!recent_.empty() && recent_.front().time < now - kLiveTraceSeconds) recent_.pop_front();
}

void LiveDetection::Measure(const std::uint8_t* data, std::size_t frames) {
    int most = 0;
    bool full = false;
    if (format_.BitsPerSample == 16) {
        for (std::size_t f = 0; f < frames; ++f) {
            const std::uint8_t* s = data + f * frameBytes_;
            // First channel, little-endian signed 16-bit; either extreme counts as full scale.
            const int v = static_cast<std::int16_t>(s[0] | (s[1] << 8));
            most = std::max(most, std::abs(v));
            full = full || v == 32767 || v == -32768;
        }
        // -32768 maps to exactly 1.0; a sample of 16384 gives 0.5.
        peak_ = std::max(peak_, most / 32768.0);
    } else {
        for (std::size_t f = 0; f < frames; ++f) {
            const int v = data[f * frameBytes_];
            // An 8-bit sample is centred on 128, so 0 gives 1.0 below and 0 and 255 are the
            // extremes.
            most = std::max(most, std::abs(v - 128));
            full = full || v == 0 || v == 255;
        }
        peak_ = std::max(peak_, most / 128.0);
    }
    clipped_ = clipped_ || full;
}

std::vector<std::uint8_t> LiveDetection::RecentSamples() const {
    const std::size_t have =
        static_cast<std::size_t>(std::min<std::uint64_t>(samples_, ring_.size()));
    std::vector<std::uint8_t> out(have);
    // The oldest kept sample: until the ring fills, ringNext_ equals samples_, so start is 0.
    const std::size_t start = (ringNext_ + ring_.size() - have) % ring_.size();
    for (std::size_t k = 0; k < have; ++k) out[k] = ring_[(start + k) % ring_.size()];
    return out;
}

double LiveDetection::TakePeak() {
    // Read-and-reset, so each call covers only the time since the previous one.
    const double peak = peak_;
    peak_ = 0;
    return peak;
}

bool LiveDetection::TakeClipped() {
    const bool clipped = clipped_;
    clipped_ = false;
    return clipped;
}

}  // namespace torqvista
