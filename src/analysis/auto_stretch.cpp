#include "analysis/auto_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace torqvista {

namespace {

constexpr double kGridStep = 0.01;      // seconds between the points of the fitted course
constexpr double kHalfWindow = 0.1;     // the local line is fitted over +/- this many seconds
constexpr int kMinPulsesInWindow = 5;   // fewer give no slope there
constexpr double kRiseShare = 0.25;     // a run rises at least this share of the steepest rise
constexpr double kMinRunSeconds = 0.5;  // shorter rises are gear changes or bumps
constexpr double kMergeGap = 0.1;       // rises split by less than this are one run
constexpr double kMinRiseShare = 0.2;   // runs gaining less than this share of the largest
                                        // gain are left out
constexpr double kLevelNear = 0.15;     // the slope levels beside an end are taken from
constexpr double kLevelFar = 0.4;       // kLevelNear to kLevelFar seconds away from it
constexpr double kBendWindow = 0.3;     // the two lines of a bend are fitted over +/- this
constexpr double kBendSearch = 0.1;     // around the first estimate, in steps of kBendStep
constexpr double kBendStep = 0.001;

struct Pulse {
    double t;
    double rpm;
};

// The local straight line through the pulses around each grid time: speed and its slope.
struct Course {
    double start = 0;
    std::vector<double> level;  // NaN where too few pulses lie around
    std::vector<double> slope;
    double TimeOf(double index) const { return start + index * kGridStep; }
    double TimeOf(std::size_t index) const { return TimeOf(static_cast<double>(index)); }
};

Course FitCourse(const std::vector<Pulse>& pulses) {
    Course course;
    course.start = pulses.front().t;
    const auto points = static_cast<std::size_t>((pulses.back().t - course.start) / kGridStep) + 1;
    course.level.assign(points, NAN);
    course.slope.assign(points, NAN);
    std::size_t lo = 0, hi = 0;  // the pulses within the window: [lo, hi)
    for (std::size_t g = 0; g < points; ++g) {
        const double at = course.TimeOf(static_cast<double>(g));
        while (lo < pulses.size() && pulses[lo].t < at - kHalfWindow) ++lo;
        while (hi < pulses.size() && pulses[hi].t <= at + kHalfWindow) ++hi;
        if (hi - lo < static_cast<std::size_t>(kMinPulsesInWindow)) continue;
        double st = 0, sn = 0;
        for (std::size_t i = lo; i < hi; ++i) {
            st += pulses[i].t - at;
            sn += pulses[i].rpm;
        }
        const double k = static_cast<double>(hi - lo);
        const double mt = st / k, mn = sn / k;
        double stt = 0, stn = 0;
        for (std::size_t i = lo; i < hi; ++i) {
            const double dt = pulses[i].t - at - mt;
            stt += dt * dt;
            stn += dt * (pulses[i].rpm - mn);
        }
        if (!(stt > 0)) continue;
        course.slope[g] = stn / stt;
        course.level[g] = mn - course.slope[g] * mt;
    }
    return course;
}

// The median of the known slopes between two grid indices (clamped), if any.
std::optional<double> MedianSlope(const Course& course, double fromIndex, double toIndex) {
    const auto size = static_cast<double>(course.slope.size());
    const auto a = static_cast<std::size_t>(std::clamp(std::ceil(fromIndex), 0.0, size));
    const auto b = static_cast<std::size_t>(std::clamp(std::floor(toIndex) + 1, 0.0, size));
    std::vector<double> values;
    for (std::size_t i = a; i < b; ++i) {
        if (!std::isnan(course.slope[i])) values.push_back(course.slope[i]);
    }
    if (values.empty()) return std::nullopt;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Where the slope passes half-way between its level outside the run and its level inside, near
// the coarse end: with a line fitted over a symmetric window, a sudden change of slope shows as a
// ramp whose middle is the moment of the change. `rising` is the run's start.
double RefineEnd(const Course& course, std::size_t coarse, bool rising) {
    const double near = kLevelNear / kGridStep, far = kLevelFar / kGridStep;
    const double c = static_cast<double>(coarse);
    const auto inside =
        rising ? MedianSlope(course, c + near, c + far) : MedianSlope(course, c - far, c - near);
    const auto outside =
        rising ? MedianSlope(course, c - far, c - near) : MedianSlope(course, c + near, c + far);
    if (!inside) return course.TimeOf(c);
    const double middle = (*inside + outside.value_or(0.0)) / 2;
    // The crossing nearest the coarse end, within the ramp's width on either side.
    const auto reach = static_cast<std::ptrdiff_t>(std::ceil(2 * kHalfWindow / kGridStep));
    std::optional<double> best;
    for (std::ptrdiff_t d = -reach; d < reach; ++d) {
        const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(coarse) + d;
        if (i < 0 || i + 1 >= static_cast<std::ptrdiff_t>(course.slope.size())) continue;
        const double s0 = course.slope[static_cast<std::size_t>(i)];
        const double s1 = course.slope[static_cast<std::size_t>(i) + 1];
        if (std::isnan(s0) || std::isnan(s1)) continue;
        const bool crosses = rising ? (s0 < middle && s1 >= middle) : (s0 >= middle && s1 < middle);
        if (!crosses) continue;
        const double at = static_cast<double>(i) + (middle - s0) / (s1 - s0);
        if (!best || std::fabs(at - c) < std::fabs(*best - c)) best = at;
    }
    return course.TimeOf(best.value_or(c));
}

// The bend nearest `near`: the time k for which two straight lines meeting at k fit the pulses
// within kBendWindow on either side best. Over so short a time the speed course on either side
// of a launch or a lift-off is close to straight, so the best meeting point is the moment of the
// change, to a few milliseconds.
double FitBend(const std::vector<Pulse>& pulses, double near) {
    double best = near;
    double bestResidual = INFINITY;
    for (double k = near - kBendSearch; k <= near + kBendSearch; k += kBendStep) {
        const auto lo = std::lower_bound(pulses.begin(), pulses.end(), k - kBendWindow,
                                         [](const Pulse& p, double t) { return p.t < t; });
        const auto hi = std::upper_bound(pulses.begin(), pulses.end(), k + kBendWindow,
                                         [](double t, const Pulse& p) { return t < p.t; });
        if (hi - lo < 2 * kMinPulsesInWindow) continue;
        // Least squares for rpm = a + b * min(t - k, 0) + c * max(t - k, 0).
        double m[3][3] = {}, v[3] = {};
        double meanRpm = 0;
        for (auto p = lo; p != hi; ++p) meanRpm += p->rpm;
        meanRpm /= static_cast<double>(hi - lo);
        for (auto p = lo; p != hi; ++p) {
            const double x[3] = {1, std::min(p->t - k, 0.0), std::max(p->t - k, 0.0)};
            for (int r = 0; r < 3; ++r) {
                v[r] += x[r] * (p->rpm - meanRpm);
                for (int c = 0; c < 3; ++c) m[r][c] += x[r] * x[c];
            }
        }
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
        double residual = 0;
        for (auto p = lo; p != hi; ++p) {
            const double fit =
                beta[0] + beta[1] * std::min(p->t - k, 0.0) + beta[2] * std::max(p->t - k, 0.0);
            const double e = p->rpm - meanRpm - fit;
            residual += e * e;
        }
        residual /= static_cast<double>(hi - lo);
        if (residual < bestResidual) {
            bestResidual = residual;
            best = k;
        }
    }
    return best;
}

// The speed at an end, from the line fitted wholly inside the run (a window's half-width in)
// carried out to the end: the line fitted at the end itself spans the bend there.
double SpeedAtEnd(const Course& course, double time, bool start) {
    const double inward = start ? kHalfWindow : -kHalfWindow;
    const double index = (time + inward - course.start) / kGridStep;
    const auto size = course.level.size();
    const auto i = static_cast<std::size_t>(
        std::clamp(std::nearbyint(index), 0.0, static_cast<double>(size - 1)));
    // The nearest fitted point that has a line.
    for (std::size_t d = 0; d < size; ++d) {
        for (const std::size_t j : {i - std::min(d, i), std::min(i + d, size - 1)}) {
            if (!std::isnan(course.level[j])) {
                return course.level[j] + course.slope[j] * (time - course.TimeOf(j));
            }
        }
    }
    return NAN;
}

}  // namespace

FullThrottleRuns FindFullThrottleRuns(const WorkingState& state) {
    FullThrottleRuns found;
    std::vector<Pulse> pulses;
    const auto count = std::min<std::size_t>(
        {static_cast<std::size_t>(std::max(0.0f, state.PulseCount)), state.PulseTime.size(),
         state.PulseRpm.size(), state.PulseValid.size()});
    for (std::size_t i = 1; i < count; ++i) {
        // A pulse's speed is the mean over the interval that it ends: it belongs to the middle
        // of that interval, half an interval earlier (10 ms at 1500 rpm and two pulses a
        // revolution), which is what places a launch at its moment.
        const double end = state.PulseTime[i], n = state.PulseRpm[i];
        const double t = i >= 2 ? (end + state.PulseTime[i - 1]) / 2 : end;
        if (state.PulseValid[i] && std::isfinite(t) && std::isfinite(n) && n > 0 &&
            (pulses.empty() || t > pulses.back().t)) {
            pulses.push_back({t, n});
        }
    }
    if (pulses.size() < 2 * kMinPulsesInWindow) return found;
    const Course course = FitCourse(pulses);

    double steepest = 0;
    for (const double s : course.slope) {
        if (!std::isnan(s)) steepest = std::max(steepest, s);
    }
    if (!(steepest > 0)) return found;
    const double threshold = kRiseShare * steepest;

    // Coarse runs: the grid points rising faster than the threshold, short gaps bridged.
    std::vector<std::pair<std::size_t, std::size_t>> coarse;  // first and last grid index
    const auto gap = static_cast<std::size_t>(kMergeGap / kGridStep);
    for (std::size_t g = 0; g < course.slope.size(); ++g) {
        if (!(course.slope[g] > threshold)) continue;
        if (!coarse.empty() && g - coarse.back().second <= gap) {
            coarse.back().second = g;
        } else {
            coarse.push_back({g, g});
        }
    }
    for (const auto& [first, last] : coarse) {
        FoundRun run;
        run.from = FitBend(pulses, RefineEnd(course, first, true));
        run.to = FitBend(pulses, RefineEnd(course, last, false));
        if (run.to - run.from < kMinRunSeconds) continue;
        run.rpmFrom = SpeedAtEnd(course, run.from, true);
        run.rpmTo = SpeedAtEnd(course, run.to, false);
        if (!(run.rise() > 0)) continue;
        found.runs.push_back(run);
    }
    double largest = 0;
    for (const FoundRun& run : found.runs) largest = std::max(largest, run.rise());
    std::erase_if(found.runs,
                  [&](const FoundRun& run) { return run.rise() < kMinRiseShare * largest; });
    for (std::size_t i = 0; i < found.runs.size(); ++i) {
        if (found.largest < 0 ||
            found.runs[i].rise() > found.runs[static_cast<std::size_t>(found.largest)].rise()) {
            found.largest = static_cast<int>(i);
        }
    }
    return found;
}

}  // namespace torqvista
