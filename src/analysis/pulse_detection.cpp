#include "analysis/pulse_detection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

#include "analysis/speed_chart_axis.h"
#include "analysis/trimmed_mean.h"
#include "base/chart_mapping.h"
#include "base/numbers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace torqvista {

namespace {

constexpr std::size_t kFirstSample = 44;
constexpr std::uint64_t kProgressSamples = 8192;  // samples between progress calls
constexpr std::uint64_t kProgressPulses = 4096;   // pulses between progress calls

// The sample values that count as a pulse start (outside [peakLo, peakLo + peakSpan]) and as
// quiet (inside [quietLo, quietLo + quietSpan]) for fixed thresholds and one signal mode. Testing
// a byte against a range is what lets the scan run 16 samples at a time.
struct SampleRanges {
    bool peakPossible = false;
    std::uint8_t peakLo = 0;
    std::uint8_t peakSpan = 0;
    bool quietPossible = false;
    std::uint8_t quietLo = 0;
    std::uint8_t quietSpan = 0;
};

SampleRanges MakeRanges(int p, int r, bool ttl, bool invert) {
    // Amplitude a: |s - 128|, or 255 - s (TTL), or s (TTL inverted). A pulse starts at a > p; a
    // sample is quiet at a < r. Each becomes a closed range of sample values.
    int notPeakLo, notPeakHi, quietLo, quietHi;
    if (!ttl) {
        notPeakLo = 128 - p;
        notPeakHi = 128 + p;
        quietLo = 129 - r;
        quietHi = 127 + r;
    } else if (!invert) {
        notPeakLo = 255 - p;
        notPeakHi = 255;
        quietLo = 256 - r;
        quietHi = 255;
    } else {
        notPeakLo = 0;
        notPeakHi = p;
        quietLo = 0;
        quietHi = r - 1;
    }
    SampleRanges ranges;
    notPeakLo = std::clamp(notPeakLo, 0, 255);
    notPeakHi = std::clamp(notPeakHi, 0, 255);
    ranges.peakPossible = !(notPeakLo == 0 && notPeakHi == 255);
    ranges.peakLo = static_cast<std::uint8_t>(notPeakLo);
    ranges.peakSpan = static_cast<std::uint8_t>(notPeakHi - notPeakLo);
    quietLo = std::max(quietLo, 0);
    quietHi = std::min(quietHi, 255);
    ranges.quietPossible = quietLo <= quietHi;
    if (ranges.quietPossible) {
        ranges.quietLo = static_cast<std::uint8_t>(quietLo);
        ranges.quietSpan = static_cast<std::uint8_t>(quietHi - quietLo);
    }
    return ranges;
}

inline bool IsPeak(std::uint8_t s, const SampleRanges& q) {
    return static_cast<std::uint8_t>(s - q.peakLo) > q.peakSpan;
}

inline bool IsQuiet(std::uint8_t s, const SampleRanges& q) {
    return static_cast<std::uint8_t>(s - q.quietLo) <= q.quietSpan;
}

// First index in [from, to) that starts a pulse, or `to`.
std::size_t FindPeak(const std::uint8_t* b, std::size_t from, std::size_t to,
                     const SampleRanges& q) {
    if (!q.peakPossible) return to;
    std::size_t i = from;
#if defined(__SSE2__)
    // peakSpan < 255 here, so "d > span" is "max(d, span + 1) == d" in unsigned bytes.
    const __m128i lo = _mm_set1_epi8(static_cast<char>(q.peakLo));
    const __m128i span1 = _mm_set1_epi8(static_cast<char>(q.peakSpan + 1));
    while (i + 64 <= to) {
        const __m128i* p = reinterpret_cast<const __m128i*>(b + i);
        const __m128i d0 = _mm_sub_epi8(_mm_loadu_si128(p), lo);
        const __m128i d1 = _mm_sub_epi8(_mm_loadu_si128(p + 1), lo);
        const __m128i d2 = _mm_sub_epi8(_mm_loadu_si128(p + 2), lo);
        const __m128i d3 = _mm_sub_epi8(_mm_loadu_si128(p + 3), lo);
        const __m128i m0 = _mm_cmpeq_epi8(_mm_max_epu8(d0, span1), d0);
        const __m128i m1 = _mm_cmpeq_epi8(_mm_max_epu8(d1, span1), d1);
        const __m128i m2 = _mm_cmpeq_epi8(_mm_max_epu8(d2, span1), d2);
        const __m128i m3 = _mm_cmpeq_epi8(_mm_max_epu8(d3, span1), d3);
        const __m128i any = _mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3));
        if (_mm_movemask_epi8(any) != 0) {
            const std::uint64_t bits =
                static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(m0))) |
                static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(m1)))
                    << 16 |
                static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(m2)))
                    << 32 |
                static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(m3))) << 48;
            return i + static_cast<std::size_t>(__builtin_ctzll(bits));
        }
        i += 64;
    }
#endif
    for (; i < to; ++i) {
        if (IsPeak(b[i], q)) return i;
    }
    return to;
}

// The number of set bits of a 16-bit mask. Plain bit arithmetic: the baseline x86-64 has no
// population count instruction, and the library call that stands in for it costs more than the
// scan around it.
inline std::uint32_t CountBits16(std::uint32_t bits) {
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0f0fu;
    return (bits + (bits >> 8)) & 0x1fu;
}

// Counts quiet samples from `from` on; returns the index of the quiet sample that makes the
// count reach `need` (the count is then `need`), or `to` with the count carried in `count`.
std::size_t FindRestEnd(const std::uint8_t* b, std::size_t from, std::size_t to, std::uint32_t need,
                        std::uint32_t& count, const SampleRanges& q) {
    if (!q.quietPossible) return to;
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i lo = _mm_set1_epi8(static_cast<char>(q.quietLo));
    const __m128i span = _mm_set1_epi8(static_cast<char>(q.quietSpan));
    while (i + 16 <= to) {
        const __m128i d =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), lo);
        unsigned bits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, span), d)));
        const std::uint32_t quiet = CountBits16(bits);
        if (count + quiet >= need) {
            while (true) {
                const unsigned pos = static_cast<unsigned>(__builtin_ctz(bits));
                if (++count == need) return i + pos;
                bits &= bits - 1;
            }
        }
        count += quiet;
        i += 16;
    }
#endif
    for (; i < to; ++i) {
        if (IsQuiet(b[i], q) && ++count == need) return i;
    }
    return to;
}

double ReadPulsesPerRev(const LiveDetectionInputs& live) { return ReadNumber(live.pulsesPerRev); }

// Sound pulse starts are gathered and their entries written together: the divisions of one
// entry then overlap those of the next instead of stalling the scan.
constexpr std::size_t kStartsPerWrite = 1024;

// A sorted window of up to 25 speeds kept sorted as it slides one pulse at a time: the same
// values as sorting each window afresh, at a fraction of the cost.
class SlidingSortedWindow {
  public:
    void Insert(float v) {
        std::size_t k = size_;
        while (k > 0 && values_[k - 1] > v) {
            values_[k] = values_[k - 1];
            --k;
        }
        values_[k] = v;
        ++size_;
    }
    void Remove(float v) {
        std::size_t k = 0;
        while (k < size_ && values_[k] < v) ++k;
        std::memmove(&values_[k], &values_[k + 1], (size_ - k - 1) * sizeof(float));
        --size_;
    }
    std::span<const float> view() const { return {values_, size_}; }

  private:
    float values_[32] = {};
    std::size_t size_ = 0;
};

}  // namespace

// The outlier pass over a series that may still grow. Pulse d is tested against the window of
// pulses d - 12 to d + 12 that exist, kept sorted as it slides; while the series grows, Advance
// tests the pulses whose window and next slide lie within the entries there are, and Finish tests
// the rest once the series is whole. Any order of Advance calls gives the pass over the whole.
class OutlierPass {
  public:
    explicit OutlierPass(WorkingState& state) : state_(state), ceiling_(state.RpmCeiling) {}

    // `entries` pulse entries exist so far: the last index will be at least entries - 1.
    void Advance(std::size_t entries) {
        if (entries >= 14) Run(entries - 1, false, {});
    }

    // The series is whole: tests the pulses not tested yet, up to L - 1, then sets RpmCeiling
    // and RpmWindow.
    void Finish(const ProgressCallback& progress) {
        const auto count = static_cast<std::size_t>(state_.PulseCount);
        if (count < 2) return;
        const std::size_t last = count - 1;  // L
        Run(last, true, progress);
        state_.RpmCeiling = ceiling_;
        const auto sorted = window_.view();
        state_.RpmWindow.assign(sorted.begin(), sorted.end());
        if (progress) progress(last, last);
    }

  private:
    // With `whole` the series ends at `last`; otherwise it reaches at least that far, and only
    // the pulses whose next slide stays within it are tested.
    void Run(std::size_t last, bool whole, const ProgressCallback& progress) {
        const float* rpm = state_.PulseRpm.data();
        if (!started_) {
            for (std::size_t k = 0; k <= std::min<std::size_t>(last, 12); ++k)
                window_.Insert(rpm[k]);
            started_ = true;
        }
        const std::size_t end = whole ? last : last - 12;
        for (; next_ < end; ++next_) {
            const std::size_t d = next_;
            const float m = TrimmedMeanOfSorted(window_.view());
            const float deviation = std::fabs(rpm[d] - m);
            if (deviation < m / 5.0f) {
                state_.PulseValid[d] = true;
                if (rpm[d] > ceiling_) ceiling_ = rpm[d];
            } else {
                state_.PulseValid[d] = false;
            }
            if (d + 1 < last) {  // slide to the window of d + 1
                if (d >= 12) window_.Remove(rpm[d - 12]);
                if (d + 13 <= last) window_.Insert(rpm[d + 13]);
            }
            if (progress && (d + 1) % kProgressPulses == 0) progress(d, last);
        }
    }

    WorkingState& state_;
    SlidingSortedWindow window_;
    bool started_ = false;
    std::size_t next_ = 0;  // the next pulse to test
    float ceiling_;
};

PulseDetector::PulseDetector(WorkingState& state, int peak, int rest, float restSamples,
                             const LiveDetectionInputs& live, bool dig)
    : state_(state),
      live_(live),
      peak_(peak),
      rest_(rest),
      // r > D for a whole count r: the floor(D) + 1st quiet sample re-arms the detector.
      need_(static_cast<std::uint32_t>(std::floor(restSamples)) + 1),
      dig_(dig),
      next_(kFirstSample),
      lastStart_(kFirstSample - 1) {
    state_.PulseRpm.assign(1, 0.0f);
    state_.PulseTime.assign(1, 0.0f);
    state_.PulseValid.assign(1, false);
    state_.PulseSample.assign(1, 0.0f);
    state_.PulseCount = 0;
    if (!dig_) starts_.resize(kStartsPerWrite);
}

void PulseDetector::Feed(std::span<const std::uint8_t> samples) {
    if (samples.empty()) return;
    if (dig_) {
        FeedDig(samples.data(), samples.size());
    } else {
        FeedSound(samples.data(), samples.size());
    }
    next_ += samples.size();
}

void PulseDetector::Finish() { state_.PulseCount = static_cast<float>(count_); }

// Speed from an interval in seconds (already in single precision). A pulses-per-revolution of 0,
// or a result that does not fit a single, fails: the speed keeps its last value.
void PulseDetector::ComputeSpeed(float interval, double pulsesPerRev) {
    if (pulsesPerRev == 0.0 || interval == 0.0f) return;
    const double speed = 60.0 / interval / pulsesPerRev;
    if (!std::isfinite(speed) || std::fabs(speed) > FLT_MAX) return;
    speed_ = static_cast<float>(speed);
}

void PulseDetector::FeedSound(const std::uint8_t* samples, std::size_t count) {
    const SampleRanges ranges = MakeRanges(peak_, rest_, live_.ttl, live_.invert);
    const double pulsesPerRev = ReadPulsesPerRev(live_);
    // The scan's state in locals, which the compiler keeps in registers.
    bool inPulse = inPulse_;
    std::uint32_t quiet = quiet_;
    std::size_t* starts = starts_.data();
    std::size_t found = 0;
    for (std::size_t i = 0; i < count;) {
        if (!inPulse) {
            const std::size_t j = FindPeak(samples, i, count, ranges);
            if (j == count) break;
            inPulse = true;
            starts[found++] = next_ + j;
            if (found == kStartsPerWrite) {
                AppendStarts(found, pulsesPerRev);
                found = 0;
            }
            i = j + 1;
        } else {
            const std::size_t j = FindRestEnd(samples, i, count, need_, quiet, ranges);
            if (j == count) break;
            quiet = 0;
            inPulse = false;
            i = j + 1;
        }
    }
    inPulse_ = inPulse;
    quiet_ = quiet;
    AppendStarts(found, pulsesPerRev);
}

void PulseDetector::AppendStarts(std::size_t found, double pulsesPerRev) {
    std::size_t k = 0;
    if (count_ == 0 && found > 0) {
        // The first pulse only opens the first interval: entry 0 stays the placeholder.
        ComputeSpeed(static_cast<float>(static_cast<double>(starts_[0] - lastStart_) / 44100.0),
                     pulsesPerRev);
        lastStart_ = starts_[0];
        count_ = 1;
        k = 1;
    }
    const std::size_t added = found - k;
    if (added == 0) return;
    const std::size_t first = state_.PulseTime.size();
    state_.PulseTime.resize(first + added);
    state_.PulseRpm.resize(first + added);
    state_.PulseValid.resize(first + added, false);
    state_.PulseSample.resize(first + added);
    float* time = state_.PulseTime.data() + first;
    float* rpm = state_.PulseRpm.data() + first;
    float* sample = state_.PulseSample.data() + first;
    for (; k < found; ++k) {
        const std::size_t j = starts_[k];
        ComputeSpeed(static_cast<float>(static_cast<double>(j - lastStart_) / 44100.0),
                     pulsesPerRev);
        lastStart_ = j;
        *time++ = static_cast<float>((static_cast<double>(j) - 53.0) / 44100.0);
        *rpm++ = speed_;
        *sample++ = static_cast<float>(j);
    }
    count_ += added;
}

void PulseDetector::FeedDig(const std::uint8_t* samples, std::size_t count) {
    const double pulsesPerRev = ReadPulsesPerRev(live_);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t v = samples[k];
        sum_ += v;
        if (v == 0) continue;
        ComputeSpeed(static_cast<float>(v / 8192.0), pulsesPerRev);
        if (count_ > 0) {
            state_.PulseTime.push_back(static_cast<float>(sum_ / 8192.0));
            state_.PulseRpm.push_back(speed_);
            state_.PulseValid.push_back(false);
            state_.PulseSample.push_back(static_cast<float>(next_ + k));
        }
        ++count_;
    }
}

namespace {

// Feeds the whole sample buffer to `detector`. With a callback the buffer goes in blocks that end
// where a report falls, and the live inputs are read afresh after each report.
void FeedSampleBuffer(PulseDetector& detector, std::span<const std::uint8_t> buffer, bool dig,
                      const ProgressCallback& progress) {
    if (buffer.size() <= kFirstSample) return;
    const std::size_t last = buffer.size() - 1;
    for (std::size_t i = kFirstSample; i <= last;) {
        const std::size_t end =
            progress
                ? std::min<std::size_t>(last + 1, (i / kProgressSamples + 1) * kProgressSamples)
                : last + 1;
        detector.Feed({buffer.data() + i, end - i});
        i = end;
        if (progress && (!dig || end % kProgressSamples == 0)) progress(end - 1, last);
    }
    if (progress && dig) progress(last, last);
}

}  // namespace

void RunPulseDetection(WorkingState& state, int peak, int rest, float restSamples,
                       const LiveDetectionInputs& live, const ProgressCallback& progress) {
    RunPulseDetection(state, state.SampleBuffer, peak, rest, restSamples, live, progress);
}

void RunPulseDetection(WorkingState& state, std::span<const std::uint8_t> samples, int peak,
                       int rest, float restSamples, const LiveDetectionInputs& live,
                       const ProgressCallback& progress) {
    const bool dig = IsDigRecording(state.RecordingPath);
    PulseDetector detector(state, peak, rest, restSamples, live, dig);
    FeedSampleBuffer(detector, samples, dig, progress);
    detector.Finish();
}

bool HoldsAnalysedSeries(const WorkingState& state) {
    return state.PulseCount >= kFewestPulses && state.LastPulse == state.PulseCount - 1;
}

bool ResultsBelongToRecording(const WorkingState& state) {
    return state.ResultsOfLoad != 0 && state.ResultsOfLoad == state.RecordingLoads &&
           HoldsAnalysedSeries(state);
}

bool IsDigRecording(const std::string& path) {
    return path.size() >= 3 && path.compare(path.size() - 3, 3, "dig") == 0;
}

// A threshold is a byte: a number that rounds outside 0 to 255 fails the conversion and reads 0.
int ReadThreshold(const std::string& text) { return ToByte(ReadNumber(text)).value_or(0); }

void RunOutlierPass(WorkingState& state, const ProgressCallback& progress) {
    OutlierPass(state).Finish(progress);
}

SpeedChartBackground BuildSpeedChartBackground(WorkingState& state,
                                               const SpeedChartGeometry& geometry) {
    SpeedChartBackground background;
    state.ColumnPulse.assign(1, 0);
    const auto count = static_cast<std::size_t>(state.PulseCount);
    if (count == 0 || state.PulseTime.size() < count) return background;
    const double h = geometry.outerHeightTwips;
    const double lastTime = state.PulseTime[count - 1];
    const SpeedChartAxis axis(state, geometry);
    // A series that ends at or before 0 s, or a zero ceiling, has no time or speed axis.
    if (!(lastTime > 0.0) || state.RpmCeiling == 0.0f || !axis.usable()) return background;

    for (double s = std::max(0.0, std::ceil(axis.from())); s <= axis.to(); s += 1.0) {
        if (auto x = axis.OffsetAtTime(s)) background.timeGridX.push_back(*x);
    }

    // Only the pulses in the view draw: from the column left of the chart's edge (whose spread
    // the first visible column shows) to the first one past its right edge. Pulse times rise, so
    // the first of them is found by halving.
    const double columnSeconds = axis.span() / geometry.outerWidthTwips * 30.0;
    const auto first = state.PulseTime.begin() + 1;
    const auto begin =
        axis.from() > 0
            ? std::lower_bound(first, state.PulseTime.begin() + static_cast<long>(count),
                               static_cast<float>(axis.from() - 2 * columnSeconds))
            : first;
    const double right = geometry.outerWidthTwips + 30.0;

    double low = 0;
    double high = 9999;
    double previousX = std::nan("");
    for (std::size_t g = static_cast<std::size_t>(begin - state.PulseTime.begin()); g < count;
         ++g) {
        const auto column = axis.ColumnOffsetAtTime(state.PulseTime[g]);
        if (!column) continue;
        const double x = *column;
        if (x > right) break;
        // The ceiling is a non-zero multiple of 1000 here, so the mapping does not fail.
        const double y = AxisFromBottom(state.PulseRpm[g], state.RpmCeiling, h).value_or(0.0);
        if (x == previousX) {
            if (y > low) low = y;
            if (y < high) high = y;
            continue;
        }
        previousX = x;
        const double index = x / 30.0;
        if (index >= 0) {
            const auto at = static_cast<std::size_t>(index);
            if (state.ColumnPulse.size() < at + 1) state.ColumnPulse.resize(at + 1, 0);
            // A pulse index beyond the entry's range fails and leaves the entry 0.
            if (auto value = ToInt32(static_cast<double>(g))) state.ColumnPulse[at] = *value;
        }
        if (low == 0 && y > 0) low = y;
        if (high == 9999 && y < 9999) high = y;
        if (x > 0) background.spreads.push_back({x, high, low});
        low = 0;
        high = 9999;
    }
    return background;
}

SpeedChartBackground BuildSpeedChartBackground(WorkingState& state, double outerWidthTwips,
                                               double outerHeightTwips) {
    SpeedChartGeometry geometry;
    geometry.outerWidthTwips = outerWidthTwips;
    geometry.outerHeightTwips = outerHeightTwips;
    return BuildSpeedChartBackground(state, geometry);
}

const char* CheckAnalysisInputs(const DetectionInputs& inputs) {
    const int p = ReadThreshold(inputs.peak);
    const int r = ReadThreshold(inputs.rest);
    const auto restSamples = static_cast<float>(ReadNumber(inputs.restSamples));
    const bool ttl = inputs.live.ttl;
    const char* failure = nullptr;
    if (!ttl && (p < 1 || p > 128)) {
        failure = kPeakLimitMessage;
    } else if (!ttl && (r < 1 || r > 128)) {
        failure = kRestLimitMessage;
    } else if (ttl && p == 0) {
        failure = kPeakLimitMessage;
    } else if (ttl && r == 0) {
        failure = kRestLimitMessage;
    } else if (!(restSamples >= 1.0f && restSamples <= 100.0f)) {
        failure = kRestSamplesMessage;
    } else if (p <= r) {
        failure = kPeakAboveRestMessage;
    }
    return failure;
}

namespace {

// The thresholds as AnalyseRecording reads them, putting the rest duration into LastPulse, and
// RpmCeiling reset; nothing when the inputs fail their check.
struct Thresholds {
    int peak, rest;
    float restSamples;
};

std::optional<Thresholds> PrepareAnalysis(WorkingState& state, const DetectionInputs& inputs) {
    state.PulseSample.clear();
    const Thresholds t{ReadThreshold(inputs.peak), ReadThreshold(inputs.rest),
                       static_cast<float>(ReadNumber(inputs.restSamples))};
    state.LastPulse = t.restSamples;
    if (CheckAnalysisInputs(inputs) != nullptr) return std::nullopt;
    state.RpmCeiling = 0;
    return t;
}

// The analysis after its detection. `outliers` may have tested pulses while the series grew;
// without the pass every pulse stays invalid.
AnalysisResult EndAnalysis(WorkingState& state, OutlierPass& outliers,
                           const AnalysisProgress& progress, const SpeedChartGeometry& geometry) {
    AnalysisResult result;
    if (!OutlierPassRuns(state.PulseCount))
        std::fill(state.PulseValid.begin(), state.PulseValid.end(), false);
    if (state.PulseCount < kFewestPulses) {
        result.status = AnalysisStatus::TooFewPulses;
        result.message = kTooFewPulsesMessage;
        result.translateMessage = false;
        return result;
    }
    if (OutlierPassRuns(state.PulseCount)) outliers.Finish(progress.checkingOutliers);

    const float quotient = (state.RpmCeiling + 1000.0f) / 1000.0f;
    state.RpmCeiling = static_cast<float>(1000.0 * RoundHalfEven(quotient));

    state.CurveLast = 0;
    result.background = BuildSpeedChartBackground(state, geometry);
    state.LastPulse = state.PulseCount - 1;
    state.ResultsOfLoad = state.RecordingLoads;
    result.status = AnalysisStatus::Done;
    return result;
}

}  // namespace

StreamedAnalysis::StreamedAnalysis(WorkingState& state, int peak, int rest, float restSamples,
                                   const LiveDetectionInputs& live, bool dig)
    : state_(state),
      detector_(state, peak, rest, restSamples, live, dig),
      outliers_(std::make_unique<OutlierPass>(state)) {}

StreamedAnalysis::~StreamedAnalysis() = default;

void StreamedAnalysis::Feed(std::span<const std::uint8_t> samples) {
    detector_.Feed(samples);
    outliers_->Advance(state_.PulseRpm.size());
}

AnalysisResult StreamedAnalysis::Conclude(const AnalysisProgress& progress,
                                          const SpeedChartGeometry& geometry) {
    detector_.Finish();
    return EndAnalysis(state_, *outliers_, progress, geometry);
}

std::optional<StreamedAnalysis> BeginAnalysis(WorkingState& state, const DetectionInputs& inputs,
                                              bool dig) {
    const std::optional<Thresholds> t = PrepareAnalysis(state, inputs);
    if (!t) return std::nullopt;
    return std::optional<StreamedAnalysis>(std::in_place, state, t->peak, t->rest, t->restSamples,
                                           inputs.live, dig);
}

AnalysisResult AnalyseRecording(WorkingState& state, DetectionInputs& inputs,
                                const AnalysisProgress& progress,
                                const SpeedChartGeometry& geometry) {
    return AnalyseSamples(state, state.SampleBuffer, inputs, progress, geometry);
}

AnalysisResult AnalyseSamples(WorkingState& state, std::span<const std::uint8_t> samples,
                              DetectionInputs& inputs, const AnalysisProgress& progress,
                              const SpeedChartGeometry& geometry) {
    AnalysisResult result;
    if (state.RecordingPath.empty()) return result;
    const std::optional<Thresholds> t = PrepareAnalysis(state, inputs);
    if (!t) {
        result.status = AnalysisStatus::InputRejected;
        result.message = CheckAnalysisInputs(inputs);
        result.translateMessage = true;
        return result;
    }
    RunPulseDetection(state, samples, t->peak, t->rest, t->restSamples, inputs.live,
                      progress.detecting);
    OutlierPass outliers(state);
    return EndAnalysis(state, outliers, progress, geometry);
}

}  // namespace torqvista
