#include "analysis/auto_stretch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace torqvista {

namespace {

constexpr double kGridStep = 0.01;     // seconds between the points of the fitted course
constexpr double kHalfWindow = 0.1;    // the local line is fitted over +/- this many seconds
constexpr int kMinPulsesInWindow = 5;  // fewer give no slope there
constexpr double kRiseShare = 0.25;    // a run rises at least this share of the steepest rise
constexpr double kMergeGap = 0.1;      // rises split by less than this are one run
constexpr double kLevelNear = 0.15;    // the slope levels beside an end are taken from
constexpr double kLevelFar = 0.4;      // kLevelNear to kLevelFar seconds away from it
constexpr double kBendWindow = 0.3;    // the two lines of a bend are fitted over +/- this
constexpr double kBendSearch = 0.1;    // around the first estimate, in steps of kBendStep
constexpr double kBendStep = 0.001;
// How far refining moves an end at most: the slope's ramp, then the bend search.
constexpr double kRefineReach = 2 * kHalfWindow + kBendSearch;
// The pulses an end is refined from: all the fits above reach no farther from its coarse place.
constexpr double kEndSurroundings = kRefineReach + kBendWindow + kHalfWindow;
// A pulse jumps when its speed stands off the line through its two neighbours by more than this
// many times the recording's median, though by at least kJumpFloor and at most kJumpCeiling of
// the speed; a point of the course is disturbed when most of its pulses jump. Clean pulses jump
// by their timing jitter, a percent or so (a DIG file's ticks at 12000 rpm: 3 %); bad ones (a
// sensor triggering twice, garbage in a file) by tens of percent. No engine changes its speed by
// a tenth between two pulses, so a recording made mostly of bad pulses still has them found.
constexpr double kJumpFactor = 8;
constexpr double kJumpFloor = 0.05;
constexpr double kJumpCeiling = 0.1;
// Times no recording reaches (a DIG file of a terabyte ends before 4e10 s); beyond them the
// course's grid and the bend search would no longer advance in double precision.
constexpr double kLatestTime = 1e12;
// The series is read in place; every this many entries it notes where its filter stood, so that
// the pulses around a time are found without a copy of the series.
constexpr std::size_t kCheckpointStride = 256;

struct Pulse {
    double t = 0;
    double rpm = 0;
};

// The pulses runs are found from, read from the working state's arrays: the valid entries with
// a time and a positive speed, each after the one before. A pulse's speed is the mean over the
// interval that it ends: it belongs to the middle of that interval, half an interval earlier
// (10 ms at 1500 rpm and two pulses a revolution), which is what places a launch at its moment.
class PulseSeries {
  public:
    class Cursor {
      public:
        bool done() const { return done_; }
        const Pulse& operator*() const { return pulse_; }
        const Pulse* operator->() const { return &pulse_; }
        void Next() {
            while (next_ < series_->size_) {
                Pulse p;
                if (series_->Read(next_++, p) && p.t > latest_) {
                    latest_ = p.t;
                    pulse_ = p;
                    return;
                }
            }
            done_ = true;
        }

      private:
        friend class PulseSeries;
        Cursor(const PulseSeries& series, std::size_t next, double latest)
            : series_(&series), next_(next), latest_(latest) {
            Next();
        }
        const PulseSeries* series_;
        std::size_t next_;  // the next entry to read
        double latest_;     // the time of the last pulse taken
        Pulse pulse_;
        bool done_ = false;
    };

    explicit PulseSeries(const WorkingState& state) : state_(state) {
        std::size_t size =
            std::min({state.PulseTime.size(), state.PulseRpm.size(), state.PulseValid.size()});
        if (!(state.PulseCount > 0)) {
            size = 0;
        } else if (state.PulseCount < static_cast<float>(size)) {
            size = static_cast<std::size_t>(state.PulseCount);
        }
        size_ = size;
        double latest = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 1; i < size_; ++i) {
            if ((i - 1) % kCheckpointStride == 0) checkpoints_.push_back(latest);
            Pulse p;
            if (Read(i, p) && p.t > latest) {
                latest = p.t;
                if (count_++ == 0) first_ = p.t;
            }
        }
    }

    std::size_t count() const { return count_; }
    double first() const { return first_; }

    Cursor Begin() const { return Cursor(*this, 1, -std::numeric_limits<double>::infinity()); }

    // The first pulse at or after `time`: read from the last checkpoint before it.
    Cursor From(double time) const {
        if (checkpoints_.empty()) return Cursor(*this, size_, 0);
        const auto after = std::lower_bound(checkpoints_.begin(), checkpoints_.end(), time);
        const auto k =
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - checkpoints_.begin() - 1, 0));
        Cursor c(*this, 1 + k * kCheckpointStride, checkpoints_[k]);
        while (!c.done() && c->t < time) c.Next();
        return c;
    }

  private:
    bool Read(std::size_t i, Pulse& p) const {
        if (!state_.PulseValid[i]) return false;
        const double end = state_.PulseTime[i];
        p.t = i >= 2 ? (end + state_.PulseTime[i - 1]) / 2 : end;
        p.rpm = state_.PulseRpm[i];
        return std::fabs(p.t) <= kLatestTime && std::isfinite(p.rpm) && p.rpm > 0;
    }

    const WorkingState& state_;
    std::size_t size_ = 0;
    std::vector<double> checkpoints_;  // [k]: time of the last pulse before entry 1 + k * stride
    std::size_t count_ = 0;
    double first_ = 0;
};

// The pulses in order, each with how far its speed stands off the line through its two
// neighbours (the second difference), as a share of its speed; NaN for a pulse that lacks a
// neighbour. A steady rise or a bend hardly shows in it; a pulse out of step does.
class JumpReader {
  public:
    explicit JumpReader(PulseSeries::Cursor from) : ahead_(from) {}

    bool Next(Pulse& pulse, double& jump) {
        if (ahead_.done()) return false;
        pulse = *ahead_;
        ahead_.Next();
        jump = !std::isnan(previous_) && !ahead_.done()
                   ? std::fabs(ahead_->rpm - 2 * pulse.rpm + previous_) / pulse.rpm
                   : NAN;
        previous_ = pulse.rpm;
        return true;
    }

  private:
    PulseSeries::Cursor ahead_;
    double previous_ = NAN;  // the speed of the pulse before
};

// The median jump of a recording, from a histogram of 2 % wide classes.
class JumpMedian {
  public:
    void Add(double jump) {
        const std::size_t last = counts_.size() - 1;
        std::size_t bin = last;  // beyond the range
        if (!(jump > kLowest)) {
            bin = 0;
        } else {
            const double position = std::log10(jump / kLowest) * kPerDecade;
            if (position < static_cast<double>(last)) bin = static_cast<std::size_t>(position);
        }
        ++counts_[bin];
        ++total_;
    }

    double Value() const {
        std::uint64_t seen = counts_[0];
        std::size_t bin = 0;
        while (2 * seen < total_ && bin + 1 < counts_.size()) seen += counts_[++bin];
        return kLowest * std::pow(10.0, (static_cast<double>(bin) + 0.5) / kPerDecade);
    }

  private:
    static constexpr double kLowest = 1e-6;
    static constexpr double kPerDecade = 115;  // 10^(1/115): classes 2 % wide
    std::array<std::uint64_t, 9 * 115 + 1> counts_{};
    std::uint64_t total_ = 0;
};

struct Sample {
    double t = 0;
    double rpm = 0;
    bool jumps = false;  // beyond the recording's limit
};

// The straight line through the pulses around a grid time that do not jump: the speed there and
// its slope. The point is disturbed when most of its pulses jump.
struct Line {
    double level = NAN;
    double slope = NAN;
    bool disturbed = false;
    bool fitted() const { return std::isfinite(level) && std::isfinite(slope); }
    bool usable() const { return fitted() && !disturbed; }
};

// The line through the samples [first, last) at grid time `at`.
template <typename Iterator>
Line FitLine(Iterator first, Iterator last, double at) {
    // Sums of the times from `at` and the speeds from the first one, which keeps them small.
    std::size_t all = 0, k = 0;
    double n0 = 0, st = 0, sn = 0, stt = 0, stn = 0;
    for (Iterator s = first; s != last; ++s) {
        ++all;
        if (s->jumps) continue;
        if (k++ == 0) n0 = s->rpm;
        const double dt = s->t - at, dn = s->rpm - n0;
        st += dt;
        sn += dn;
        stt += dt * dt;
        stn += dt * dn;
    }
    if (k < static_cast<std::size_t>(kMinPulsesInWindow)) return {};
    const double count = static_cast<double>(k);
    const double mt = st / count, mn = sn / count;
    const double ctt = stt - st * mt, ctn = stn - st * mn;
    if (!(ctt > 0)) return {};
    Line line;
    line.slope = ctn / ctt;
    line.level = n0 + mn - line.slope * mt;
    line.disturbed = 2 * k < all;
    return line;
}

// The grid of the course: a point every kGridStep from the first pulse on, numbered from 0.
struct Grid {
    double start = 0;
    double TimeOf(double index) const { return start + index * kGridStep; }
    double TimeOf(std::int64_t index) const { return TimeOf(static_cast<double>(index)); }
    double IndexOf(double time) const { return (time - start) / kGridStep; }
};

// Sums over the pulses of a sliding window that do not jump, of the times and speeds from a base
// taken from the window itself now and then, which keeps them small: a line at any grid time
// comes from them without a pass over the window.
class WindowSums {
  public:
    void Rebase(const std::deque<Sample>& window) {
        origin_ = window.front().t;
        base_ = window.front().rpm;
        k_ = su_ = suu_ = sy_ = suy_ = 0;
        for (const Sample& s : window) Add(s);
    }
    void Add(const Sample& s) { Count(s, 1); }
    void Remove(const Sample& s) { Count(s, -1); }

    Line At(double at, std::size_t all) const {
        if (k_ < kMinPulsesInWindow) return {};
        const double mu = su_ / k_, my = sy_ / k_;
        const double cuu = suu_ - su_ * mu, cuy = suy_ - su_ * my;
        if (!(cuu > 0)) return {};
        Line line;
        line.slope = cuy / cuu;
        line.level = base_ + my + line.slope * (at - origin_ - mu);
        line.disturbed = 2 * k_ < static_cast<double>(all);
        return line;
    }

  private:
    void Count(const Sample& s, double sign) {
        if (s.jumps) return;
        const double u = s.t - origin_, y = s.rpm - base_;
        k_ += sign;
        su_ += sign * u;
        suu_ += sign * u * u;
        sy_ += sign * y;
        suy_ += sign * u * y;
    }

    double origin_ = 0, base_ = 0;
    double k_ = 0, su_ = 0, suu_ = 0, sy_ = 0, suy_ = 0;  // k_: pulses that do not jump
};

// Visits visit(g, line) for every grid point with a fitted line, in time order, holding only the
// pulses of one window; stretches without pulses are skipped at once.
template <typename Visit>
void ScanCourse(const PulseSeries& series, const Grid& grid, double jumpLimit, Visit&& visit) {
    // Grid points between two fresh starts of the sums: few enough that what adding and taking
    // away leaves behind stays far below the fit's own precision.
    constexpr std::int64_t kRebaseEvery = 64;
    JumpReader reader(series.Begin());
    std::deque<Sample> window;
    WindowSums sums;
    std::int64_t rebased = 0;  // the grid point the sums were last taken afresh at
    bool fresh = false;        // and whether they have been since the last gap
    Sample next;
    const auto read = [&] {
        Pulse p;
        double jump = NAN;
        if (!reader.Next(p, jump)) return false;
        next = {p.t, p.rpm, jump > jumpLimit};
        return true;
    };
    bool more = read();
    for (std::int64_t g = 0;;) {
        const double at = grid.TimeOf(g);
        while (!window.empty() && window.front().t < at - kHalfWindow) {
            sums.Remove(window.front());
            window.pop_front();
        }
        while (more && next.t <= at + kHalfWindow) {
            window.push_back(next);
            sums.Add(next);
            more = read();
        }
        if (window.empty()) {
            if (!more) break;
            const double first = std::ceil(grid.IndexOf(next.t - kHalfWindow));
            g = std::max(g + 1, static_cast<std::int64_t>(first));
            fresh = false;
            continue;
        }
        if (!fresh || g - rebased >= kRebaseEvery) {
            sums.Rebase(window);
            rebased = g;
            fresh = true;
        }
        const Line line = sums.At(at, window.size());
        if (line.fitted()) visit(g, line);
        ++g;
    }
}

// The pulses around one end of a run, for the fits that refine it.
class EndSurroundings {
  public:
    EndSurroundings(const PulseSeries& series, const Grid& grid, double jumpLimit, double around)
        : grid_(grid), origin_(around) {
        JumpReader reader(series.From(around - kEndSurroundings));
        Pulse p;
        double jump = NAN;
        while (reader.Next(p, jump) && p.t <= around + kEndSurroundings) {
            samples_.push_back({p.t, p.rpm, jump > jumpLimit});
        }
        // Running sums for the bend fits, of the times from `around` and the speeds from the
        // first one, which keeps them small: 1, t, t^2, n, t n, n^2.
        sums_.assign(samples_.size() + 1, {});
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const double u = samples_[i].t - origin_, y = samples_[i].rpm - samples_[0].rpm;
            const double w = samples_[i].jumps ? 0 : 1;  // pulses that jump take no part
            const std::array<double, 6> terms = {w, w * u, w * u * u, w * y, w * u * y, w * y * y};
            for (std::size_t j = 0; j < terms.size(); ++j) sums_[i + 1][j] = sums_[i][j] + terms[j];
        }
    }

    // The line at a grid point; unfitted beyond the surroundings.
    Line At(std::int64_t g) const {
        const double at = grid_.TimeOf(g);
        if (std::fabs(at - origin_) > kEndSurroundings - kHalfWindow) return {};
        return FitLine(Lower(at - kHalfWindow), Upper(at + kHalfWindow), at);
    }

    // The time of the nearest disturbed grid point before (after) `g` within kRefineReach:
    // refining does not move an end into bad pulses.
    double DisturbedBefore(std::int64_t g) const { return Disturbed(g, -1, -INFINITY); }
    double DisturbedAfter(std::int64_t g) const { return Disturbed(g, 1, INFINITY); }

    // The slope at a grid point, NaN where there is no usable line.
    double SlopeAt(std::int64_t g) const {
        const Line line = At(g);
        return line.usable() ? line.slope : NAN;
    }

    // The bend nearest `near`: the time k for which two straight lines meeting at k fit the
    // pulses within kBendWindow on either side best. Over so short a time the speed course on
    // either side of a launch or a lift-off is close to straight, so the best meeting point is
    // the moment of the change, to a few milliseconds.
    double FitBend(double near) const {
        double best = near;
        double bestResidual = INFINITY;
        for (double k = near - kBendSearch; k <= near + kBendSearch; k += kBendStep) {
            const std::size_t lo = Index(Lower(k - kBendWindow));
            const std::size_t mid = Index(Lower(k));
            const std::size_t hi = Index(Upper(k + kBendWindow));
            // Least squares for n = a + b * min(t - k, 0) + c * max(t - k, 0), from the running
            // sums of the pulses before k and of those from k on.
            const double kappa = k - origin_;
            const auto part = [&](std::size_t from, std::size_t to) {
                std::array<double, 6> s;
                for (std::size_t j = 0; j < s.size(); ++j) s[j] = sums_[to][j] - sums_[from][j];
                // Sums of x = t - k and x^2, x n.
                return std::array<double, 4>{s[0], s[1] - kappa * s[0],
                                             s[2] - 2 * kappa * s[1] + kappa * kappa * s[0],
                                             s[4] - kappa * s[3]};
            };
            const auto before = part(lo, mid), after = part(mid, hi);
            const double count = before[0] + after[0];
            if (count < 2 * kMinPulsesInWindow) continue;
            const double sn = sums_[hi][3] - sums_[lo][3];
            const double snn = sums_[hi][5] - sums_[lo][5];
            const double mean = sn / count;
            // Normal equations with the speeds centred on their mean.
            const double m[3][3] = {
                {count, before[1], after[1]}, {before[1], before[2], 0}, {after[1], 0, after[2]}};
            const double v[3] = {0, before[3] - mean * before[1], after[3] - mean * after[1]};
            const auto det = [](const double a[3][3]) {
                return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
            };
            const double d = det(m);
            if (!(std::fabs(d) > 0)) continue;
            double beta[3];
            for (int col = 0; col < 3; ++col) {
                double mc[3][3];
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 3; ++c) mc[r][c] = c == col ? v[r] : m[r][c];
                }
                beta[col] = det(mc) / d;
            }
            // What the two lines leave unexplained of the centred speeds.
            const double spread = snn - sn * mean;
            const double residual =
                (spread - (beta[0] * v[0] + beta[1] * v[1] + beta[2] * v[2])) / count;
            if (residual < bestResidual) {
                bestResidual = residual;
                best = k;
            }
        }
        return best;
    }

  private:
    using Iterator = std::vector<Sample>::const_iterator;
    double Disturbed(std::int64_t g, int direction, double none) const {
        const auto reach = static_cast<std::int64_t>(std::ceil(kRefineReach / kGridStep));
        for (std::int64_t d = 1; d <= reach; ++d) {
            if (At(g + direction * d).disturbed) return grid_.TimeOf(g + direction * d);
        }
        return none;
    }
    Iterator Lower(double time) const {
        return std::lower_bound(samples_.begin(), samples_.end(), time,
                                [](const Sample& s, double t) { return s.t < t; });
    }
    Iterator Upper(double time) const {
        return std::upper_bound(samples_.begin(), samples_.end(), time,
                                [](double t, const Sample& s) { return t < s.t; });
    }
    std::size_t Index(Iterator i) const { return static_cast<std::size_t>(i - samples_.begin()); }

    Grid grid_;
    double origin_;
    std::vector<Sample> samples_;
    std::vector<std::array<double, 6>> sums_;
};

class RunFinder {
  public:
    RunFinder(const PulseSeries& series, double jumpLimit)
        : series_(series), grid_{series.first()}, jumpLimit_(jumpLimit) {}

    // The steepest rise held for kMinRunSeconds: the largest of the least slopes over every
    // stretch of that length without a disturbed or missing point. A moment of bad pulses or a
    // wheel spinning up cannot set it.
    double SteepestSustainedRise() const {
        const auto span = static_cast<std::int64_t>(std::nearbyint(kMinRunSeconds / kGridStep));
        struct Entry {
            std::int64_t g;
            double slope;
        };
        std::deque<Entry> least;  // the slopes of the last `span` points, their least first
        std::int64_t stretchStart = 0, previous = -2;
        double steepest = 0;
        ScanCourse(series_, grid_, jumpLimit_, [&](std::int64_t g, const Line& line) {
            if (!line.usable()) {
                previous = -2;
                return;
            }
            if (g != previous + 1) {
                least.clear();
                stretchStart = g;
            }
            previous = g;
            while (!least.empty() && least.back().slope >= line.slope) least.pop_back();
            least.push_back({g, line.slope});
            while (least.front().g < g - span) least.pop_front();
            if (g - stretchStart >= span) steepest = std::max(steepest, least.front().slope);
        });
        return steepest;
    }

    // Every run: the stretches of undisturbed points rising faster than the cutoff, gaps shorter
    // than kMergeGap bridged, their ends refined, kept when they rise and last long enough.
    std::vector<FoundRun> Runs(double cutoff) const {
        std::vector<FoundRun> runs;
        const auto gap = static_cast<std::int64_t>(kMergeGap / kGridStep);
        std::optional<Coarse> open;
        const auto close = [&] {
            if (open) Evaluate(*open, runs);
            open.reset();
        };
        ScanCourse(series_, grid_, jumpLimit_, [&](std::int64_t g, const Line& line) {
            if (!line.usable() || !(line.slope > cutoff)) return;
            if (open && g - open->last > gap) close();
            if (open) {
                open->last = g;
                open->lastLine = line;
            } else {
                open = Coarse{g, g, line, line};
            }
        });
        close();
        return runs;
    }

  private:
    struct Coarse {
        std::int64_t first, last;  // grid points
        Line firstLine, lastLine;
    };

    void Evaluate(const Coarse& coarse, std::vector<FoundRun>& runs) const {
        // Refining moves each end by kRefineReach at most: a stretch too short or too flat even
        // then is no run, and is left before the costlier fits.
        const double span = static_cast<double>(coarse.last - coarse.first) * kGridStep;
        const double roughRise = coarse.lastLine.level - coarse.firstLine.level +
                                 kRefineReach * (coarse.lastLine.slope + coarse.firstLine.slope);
        if (span + 2 * kRefineReach < kMinRunSeconds || roughRise < kMinRunRiseRpm / 2) return;
        const EndSurroundings start(series_, grid_, jumpLimit_, grid_.TimeOf(coarse.first));
        const EndSurroundings end(series_, grid_, jumpLimit_, grid_.TimeOf(coarse.last));
        FoundRun run;
        run.from = std::max(start.FitBend(RefineEnd(start, coarse.first, true)),
                            start.DisturbedBefore(coarse.first));
        run.to = std::min(end.FitBend(RefineEnd(end, coarse.last, false)),
                          end.DisturbedAfter(coarse.last));
        if (!(run.to - run.from >= kMinRunSeconds)) return;
        run.rpmFrom = SpeedAtEnd(start, run.from, true);
        run.rpmTo = SpeedAtEnd(end, run.to, false);
        if (!runs.empty() && run.from <= runs.back().to) {
            // Refined to one bend, the end of the run before and the start of this one meet:
            // the speed rose on through it, and this run carries that one on.
            FoundRun joined = runs.back();
            joined.to = run.to;
            joined.rpmTo = run.rpmTo;
            if (joined.to > runs.back().to && joined.rise() >= runs.back().rise()) {
                runs.back() = joined;
            }
            return;
        }
        if (!(run.rise() >= kMinRunRiseRpm)) return;
        runs.push_back(run);
    }

    // The median of the usable slopes from grid point `from` to `to`, if any.
    static std::optional<double> MedianSlope(const EndSurroundings& around, std::int64_t from,
                                             std::int64_t to) {
        std::vector<double> values;
        for (std::int64_t g = from; g <= to; ++g) {
            const double slope = around.SlopeAt(g);
            if (!std::isnan(slope)) values.push_back(slope);
        }
        if (values.empty()) return std::nullopt;
        auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    }

    // Where the slope passes half-way between its level outside the run and its level inside,
    // near the coarse end: with a line fitted over a symmetric window, a sudden change of slope
    // shows as a ramp whose middle is the moment of the change. `rising` is the run's start.
    double RefineEnd(const EndSurroundings& around, std::int64_t coarse, bool rising) const {
        const auto near = static_cast<std::int64_t>(std::ceil(kLevelNear / kGridStep));
        const auto far = static_cast<std::int64_t>(std::floor(kLevelFar / kGridStep));
        const auto inside = rising ? MedianSlope(around, coarse + near, coarse + far)
                                   : MedianSlope(around, coarse - far, coarse - near);
        const auto outside = rising ? MedianSlope(around, coarse - far, coarse - near)
                                    : MedianSlope(around, coarse + near, coarse + far);
        const double c = static_cast<double>(coarse);
        if (!inside) return grid_.TimeOf(c);
        const double middle = (*inside + outside.value_or(0.0)) / 2;
        // The crossing nearest the coarse end, within the ramp's width on either side.
        const auto reach = static_cast<std::int64_t>(std::ceil(2 * kHalfWindow / kGridStep));
        std::optional<double> best;
        double s1 = around.SlopeAt(coarse - reach);
        for (std::int64_t i = coarse - reach; i < coarse + reach; ++i) {
            const double s0 = s1;
            s1 = around.SlopeAt(i + 1);
            if (std::isnan(s0) || std::isnan(s1)) continue;
            const bool crosses =
                rising ? (s0 < middle && s1 >= middle) : (s0 >= middle && s1 < middle);
            if (!crosses) continue;
            const double at = static_cast<double>(i) + (middle - s0) / (s1 - s0);
            if (!best || std::fabs(at - c) < std::fabs(*best - c)) best = at;
        }
        return grid_.TimeOf(best.value_or(c));
    }

    // The speed at an end, from the line fitted wholly inside the run (a window's half-width in)
    // carried out to the end: the line fitted at the end itself spans the bend there. The
    // nearest usable line is taken.
    double SpeedAtEnd(const EndSurroundings& around, double time, bool start) const {
        const double inward = start ? kHalfWindow : -kHalfWindow;
        const auto i = static_cast<std::int64_t>(std::nearbyint(grid_.IndexOf(time + inward)));
        const auto reach = static_cast<std::int64_t>(kEndSurroundings / kGridStep);
        for (std::int64_t d = 0; d <= reach; ++d) {
            for (const std::int64_t j : {i - d, i + d}) {
                const Line line = around.At(j);
                if (line.usable()) return line.level + line.slope * (time - grid_.TimeOf(j));
            }
        }
        return NAN;
    }

    const PulseSeries& series_;
    Grid grid_;
    double jumpLimit_;
};

}  // namespace

FullThrottleRuns FindFullThrottleRuns(const WorkingState& state) {
    FullThrottleRuns found;
    const PulseSeries series(state);
    if (series.count() < 2 * static_cast<std::size_t>(kMinPulsesInWindow)) return found;

    // The recording's own jitter sets the limit of a jump; a burst of bad pulses, shorter than
    // the rest of the recording, cannot move the median.
    JumpMedian median;
    JumpReader reader(series.Begin());
    Pulse pulse;
    for (double jump = NAN; reader.Next(pulse, jump);) {
        if (!std::isnan(jump)) median.Add(jump);
    }
    const RunFinder finder(series,
                           std::clamp(kJumpFactor * median.Value(), kJumpFloor, kJumpCeiling));
    const double steepest = finder.SteepestSustainedRise();
    if (!(steepest > 0)) return found;
    found.runs = finder.Runs(kRiseShare * steepest);
    for (std::size_t i = 0; i < found.runs.size(); ++i) {
        if (found.largest < 0 ||
            found.runs[i].rise() > found.runs[static_cast<std::size_t>(found.largest)].rise()) {
            found.largest = static_cast<int>(i);
        }
    }
    return found;
}

}  // namespace torqvista
