#include "power/b_spline.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace torqvista {

namespace {

// Knot i of the clamped knot vector: `order` zeros, then 1, 2, ..., then n - order + 2 repeated.
inline long Knot(long i, long n, long order) {
    if (i < order) return 0;
    if (i <= n) return i - order + 1;
    return n - order + 2;
}

// The Cox-de Boor recursion over every control point. Used where the order lies outside 2..n+1,
// where the span evaluation's assumptions do not hold.
void FullBasis(long n, double t, long order, std::vector<double>& basis) {
    const auto size = static_cast<std::size_t>(n + 2);
    basis.assign(size, 0.0);
    std::vector<double> work(size, 0.0);
    const long knotCount = std::max<long>(n + order + 2, n + 2);
    std::vector<double> u(static_cast<std::size_t>(knotCount));
    for (long i = 0; i < knotCount; ++i) u[static_cast<std::size_t>(i)] = Knot(i, n, order);
    for (long i = 0; i <= n; ++i) {
        work[static_cast<std::size_t>(i)] =
            (u[static_cast<std::size_t>(i)] <= t && t < u[static_cast<std::size_t>(i + 1)]) ? 1 : 0;
    }
    for (long r = 2; r <= order; ++r) {
        for (long i = 0; i <= n; ++i) {
            const auto ui = u[static_cast<std::size_t>(i)];
            const auto ui1 = u[static_cast<std::size_t>(i + 1)];
            const auto uir1 = u[static_cast<std::size_t>(i + r - 1)];
            const auto uir = u[static_cast<std::size_t>(i + r)];
            double a = 0;
            if (uir1 - ui != 0) a = (t - ui) * work[static_cast<std::size_t>(i)] / (uir1 - ui);
            double b = 0;
            if (uir - ui1 != 0) b = (uir - t) * work[static_cast<std::size_t>(i + 1)] / (uir - ui1);
            basis[static_cast<std::size_t>(i)] = a + b;
        }
        for (long i = 0; i <= n; ++i) {
            work[static_cast<std::size_t>(i)] = basis[static_cast<std::size_t>(i)];
        }
    }
}

// The vector type never crosses a non-inlined call, so the calling convention's dependence on
// the instruction set does not matter here.
#pragma GCC diagnostic ignored "-Wpsabi"

// Eight doubles, handled element-wise by the compiler's vector extension: one AVX-512 register,
// or several narrower ones on a smaller instruction set.
using Vec = double __attribute__((vector_size(64)));
constexpr long kLanes = 8;

#define TORQVISTA_INLINE inline __attribute__((always_inline))

TORQVISTA_INLINE Vec Load(const double* p) {
    Vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
TORQVISTA_INLINE void Store(double* p, Vec v) { std::memcpy(p, &v, sizeof v); }
// A scalar operand is broadcast to every lane (one instruction, not eight inserts).
TORQVISTA_INLINE Vec Splat(double x) { return Vec{} + x; }

// A factor of the recursion along one level: either the same value for every entry or read
// from an array indexed like the entries.
struct Same {
    TORQVISTA_INLINE explicit Same(double v) : value(v), lanes(Splat(v)) {}
    double value;
    Vec lanes;
    TORQVISTA_INLINE double At(long) const { return value; }
    TORQVISTA_INLINE Vec Lanes(long) const { return lanes; }
};
// Entry r reads values[r + shift].
struct Row {
    const double* values;
    long shift;
    TORQVISTA_INLINE double At(long r) const { return values[r + shift]; }
    TORQVISTA_INLINE Vec Lanes(long r) const { return Load(values + (r + shift)); }
};

// One step of the triangular Cox-de Boor recursion for entries r1 <= r < r2:
//   next[r + 1] = left(r) * (prev[r] * scale(r - 1)) + right(r) * (prev[r + 1] * scale(r))
// where prev[r + 1] is the old value r, scale the reciprocal of its knot distance, and left and
// right the distances of t from the two outer knots. Each entry is computed with the same
// operations in the same order however the range is cut, so the result does not depend on the
// vector width.
template <class Scale, class Left, class Right>
TORQVISTA_INLINE void Step(const double* __restrict prev, double* __restrict next, long r1, long r2,
                           Scale scale, Left left, Right right) {
    long r = r1;
    for (; r + kLanes <= r2; r += kLanes) {
        const Vec before = Load(prev + r) * scale.Lanes(r - 1);
        const Vec here = Load(prev + r + 1) * scale.Lanes(r);
        Store(next + r + 1, left.Lanes(r) * before + right.Lanes(r) * here);
    }
    for (; r < r2; ++r) {
        const double before = prev[r] * scale.At(r - 1);
        const double here = prev[r + 1] * scale.At(r);
        next[r + 1] = left.At(r) * before + right.At(r) * here;
    }
}

// The `order` basis functions that can be non-zero at one parameter t, those of the knot span
// holding t, by the triangular Cox-de Boor recursion. Knot u_i is clamp(i - order + 1, 0, R)
// with R = n - order + 2, so every knot distance is a whole number 0..R and its reciprocal comes
// from a table. Along a level of the recursion the distances and the reciprocals are runs of the
// table, forwards or backwards, or the constant R; the loops read them as such runs, which keeps
// the inner loops free of lookups and lets them run on vectors.
class SpanBasis {
  public:
    SpanBasis(long n, long order)
        : n_(n),
          order_(order),
          range_(n - order + 2),
          reciprocal_(static_cast<std::size_t>(range_ + 1), 0.0),
          reversed_(reciprocal_.size(), 0.0),
          distance_(reciprocal_.size(), 0.0),
          leftRun_(reciprocal_.size(), 0.0),
          a_(static_cast<std::size_t>(order + 2), 0.0),
          b_(a_.size(), 0.0) {
        // Distance 0 only scales values that are 0 (outside the span); 0 keeps them 0.
        for (long d = 1; d <= range_; ++d) reciprocal_[Index(d)] = 1.0 / static_cast<double>(d);
        for (long x = 0; x <= range_; ++x) reversed_[Index(x)] = reciprocal_[Index(range_ - x)];
    }

    // Returns the span s (u_s <= t < u_{s+1}); Values() then holds the basis functions
    // s - order + 1 .. s. Returns -1 when t lies in no span (all basis values 0).
    TORQVISTA_INLINE long Evaluate(double t) {
        const long s = FindSpan(t);
        if (s < 0) return s;
        const long p = order_ - 1;
        const long R = range_;
        // b of entry r at level j is s + r + 2 - order: the index of knot u_{s+1+r} before the
        // clamp; b0 (1..R) is its value for r = 0.
        const long b0 = s + 2 - order_;
        // distance_[x] = x - t (the right factor up to R), leftRun_[x] = t - x (the left
        // factor where the lower knot rises).
        for (long x = 0; x <= R; ++x) {
            distance_[Index(x)] = static_cast<double>(x) - t;
            leftRun_[Index(x)] = t - static_cast<double>(x);
        }
        double* prev = a_.data();
        double* next = b_.data();
        std::fill(a_.begin(), a_.end(), 0.0);
        std::fill(b_.begin(), b_.end(), 0.0);
        prev[1] = 1.0;
        // The old values lo..hi hold every non-zero one; prev[lo] and prev[hi + 2] (the values
        // lo - 1 and hi + 1) are 0. At high orders most values underflow to 0 (denormals are
        // flushed, see FlushDenormals), and the band of the others is all that needs computing.
        long lo = 0;
        long hi = 0;
        const Row forward{reciprocal_.data(), b0};  // 1 / (b0 + r)
        const Row rightRun{distance_.data(), b0};   // b0 + r - t
        const double rightEnd = static_cast<double>(R) - t;
        for (long j = 1; j <= p; ++j) {
            // New value r draws on the old values r - 1 and r.
            const long first = lo;
            const long end = std::min(hi + 1, j) + 1;
            if (j < R) {
                SmallLevel(prev, next, j, first, end, b0, t);
            } else {
                // Entries with b <= R: the lower knot is 0, the upper b, the distance b.
                const long r1 = R - b0 + 1;
                Step(prev, next, first, std::min(r1, end), forward, Same{t}, rightRun);
                // R < b <= j: both knots clamped, the distance R.
                const long r2 = j - b0 + 1;
                Step(prev, next, std::max(r1, first), std::min(r2, end),
                     Same{reciprocal_[Index(R)]}, Same{t}, Same{rightEnd});
                // b > j: the lower knot b - j - 1 rises, the distance R - (b - j) falls.
                Step(prev, next, std::max(r2, first), end, Row{reversed_.data(), b0 - j},
                     Row{leftRun_.data(), b0 - j - 1}, Same{rightEnd});
            }
            lo = first;
            hi = end - 1;
            while (lo < hi && next[lo + 1] == 0.0) ++lo;
            while (hi > lo && next[hi + 1] == 0.0) --hi;
            next[lo] = 0.0;
            next[hi + 2] = 0.0;
            std::swap(prev, next);
        }
        // Entries outside the band may hold values of earlier levels.
        std::fill(prev + 1, prev + 1 + lo, 0.0);
        std::fill(prev + hi + 2, prev + 1 + order_, 0.0);
        values_ = prev + 1;
        return s;
    }

    const double* Values() const { return values_; }

  private:
    static std::size_t Index(long i) { return static_cast<std::size_t>(i); }

    long Clamp(long x) const { return std::clamp<long>(x, 0, range_); }

    // A level shorter than the knot range: the knots are read one by one.
    void SmallLevel(const double* prev, double* next, long j, long first, long end, long b0,
                    double t) const {
        for (long r = first; r < end; ++r) {
            const long b = b0 + r;
            const double scaleBefore = reciprocal_[Index(Clamp(b - 1) - Clamp(b - 1 - j))];
            const double scaleHere = reciprocal_[Index(Clamp(b) - Clamp(b - j))];
            const double before = prev[r] * scaleBefore;
            const double here = prev[r + 1] * scaleHere;
            next[r + 1] = (t - static_cast<double>(Clamp(b - j - 1))) * before +
                          (static_cast<double>(Clamp(b)) - t) * here;
        }
    }

    long FindSpan(double t) const {
        if (!(t >= 0.0) || !(t < static_cast<double>(range_))) return -1;
        long s = static_cast<long>(t) + order_ - 1;
        while (s > 0 && static_cast<double>(Knot(s, n_, order_)) > t) --s;
        while (static_cast<double>(Knot(s + 1, n_, order_)) <= t) ++s;
        return s;
    }

    long n_;
    long order_;
    long range_;
    std::vector<double> reciprocal_;  // 1 / d for d = 1..R, 0 for d = 0
    std::vector<double> reversed_;    // reversed_[x] = reciprocal_[R - x]
    std::vector<double> distance_;
    std::vector<double> leftRun_;
    std::vector<double> a_;
    std::vector<double> b_;
    const double* values_ = nullptr;
};

// Basis values of high orders fall far below the smallest normal double; arithmetic on such
// denormal numbers is a hundred times slower on x86. Flushing them to 0 changes a curve point by
// less than 1e-300 (the recursion only ever splits a value into two non-negative shares, so a
// dropped value cannot have weighed more than itself). Restores the caller's setting.
class FlushDenormals {
  public:
#if defined(__SSE2__)
    FlushDenormals() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
    }
    ~FlushDenormals() { _mm_setcsr(saved_); }

  private:
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_;
#endif
};

bool SpanPathApplies(long n, long order) { return order >= 2 && order <= n + 1; }

double Parameter(long i, long m, long n, long order) {
    return (static_cast<double>(i) / static_cast<double>(m)) * static_cast<double>(n - order + 2);
}

// Curve points first, first + stride, ... below `end`, each summed over its basis functions in
// control-point order.
TORQVISTA_INLINE void EvaluatePointsBody(const std::vector<ChartPoint>& controlPoints, long order,
                                         std::vector<ChartPoint>& curve, SpanBasis& basis,
                                         long first, long end, long stride) {
    const long n = static_cast<long>(controlPoints.size()) - 1;
    const long m = static_cast<long>(curve.size()) - 1;
    for (long i = first; i < end; i += stride) {
        const long s = basis.Evaluate(Parameter(i, m, n, order));
        double x = 0.0;
        double y = 0.0;
        if (s >= 0) {
            const ChartPoint* cp = controlPoints.data() + (s - order + 1);
            const double* v = basis.Values();
            for (long j = 0; j < order; ++j) {
                x += v[j] * cp[j].x;
                y += v[j] * cp[j].y;
            }
        }
        curve[static_cast<std::size_t>(i)] = {x, y};
    }
}

// The same loops compiled for AVX-512 where the processor has it. The vector operations are the
// same element-wise multiplications and additions (this file is built without contraction into
// fused multiply-adds), so both give the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx512f"))) void EvaluatePointsAvx512(
    const std::vector<ChartPoint>& controlPoints, long order, std::vector<ChartPoint>& curve,
    SpanBasis& basis, long first, long end, long stride) {
    EvaluatePointsBody(controlPoints, order, curve, basis, first, end, stride);
}
#endif

void EvaluatePoints(const std::vector<ChartPoint>& controlPoints, long order,
                    std::vector<ChartPoint>& curve, SpanBasis& basis, long first, long end,
                    long stride) {
    const FlushDenormals flush;
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx512f")) {
        EvaluatePointsAvx512(controlPoints, order, curve, basis, first, end, stride);
        return;
    }
#endif
    EvaluatePointsBody(controlPoints, order, curve, basis, first, end, stride);
}

}  // namespace

void BSplineBasis(int n, double t, int order, std::vector<double>& basis) {
    if (n < 0) {
        basis.assign(1, 0.0);
        return;
    }
    if (!SpanPathApplies(n, order)) {
        FullBasis(n, t, order, basis);
        return;
    }
    basis.assign(static_cast<std::size_t>(n) + 2, 0.0);
    SpanBasis span(n, order);
    const FlushDenormals flush;
    const long s = span.Evaluate(t);
    if (s < 0) return;
    for (long j = 0; j < order; ++j) {
        basis[static_cast<std::size_t>(s - order + 1 + j)] = span.Values()[j];
    }
}

void BSplineCurve(const std::vector<ChartPoint>& controlPoints, int order,
                  std::vector<ChartPoint>& curve, unsigned threads) {
    if (controlPoints.empty() || curve.empty()) return;
    const long n = static_cast<long>(controlPoints.size()) - 1;
    const long m = static_cast<long>(curve.size()) - 1;
    curve[0] = controlPoints[0];
    if (SpanPathApplies(n, order)) {
        // Each point is computed whole by one thread, so the split changes no sum's order.
        // Below a few thousand terms per point a thread costs more than it saves.
        const long inner = std::max<long>(m - 1, 0);
        long workers = std::clamp<long>(threads, 1, std::max<long>(inner, 1));
        if (static_cast<long long>(order) * order < 20000) workers = 1;
        std::vector<SpanBasis> bases;
        bases.reserve(static_cast<std::size_t>(workers));
        for (long w = 0; w < workers; ++w) bases.emplace_back(n, order);
        std::vector<std::jthread> helpers;
        helpers.reserve(static_cast<std::size_t>(workers));
        long started = 1;
        for (long w = 1; w < workers; ++w) {
            try {
                helpers.emplace_back([&, w] {
                    EvaluatePoints(controlPoints, order, curve, bases[static_cast<std::size_t>(w)],
                                   1 + w, m, workers);
                });
                ++started;
            } catch (const std::system_error&) {
                break;
            }
        }
        // Points of helpers that could not start are left to this thread.
        EvaluatePoints(controlPoints, order, curve, bases[0], 1, m, workers);
        for (long w = started; w < workers; ++w) {
            EvaluatePoints(controlPoints, order, curve, bases[0], 1 + w, m, workers);
        }
    } else {
        std::vector<double> basis;
        for (long i = 1; i <= m - 1; ++i) {
            FullBasis(n, Parameter(i, m, n, order), order, basis);
            double x = 0.0;
            double y = 0.0;
            for (long j = 0; j <= n; ++j) {
                x += basis[static_cast<std::size_t>(j)] *
                     controlPoints[static_cast<std::size_t>(j)].x;
                y += basis[static_cast<std::size_t>(j)] *
                     controlPoints[static_cast<std::size_t>(j)].y;
            }
            curve[static_cast<std::size_t>(i)] = {x, y};
        }
    }
    curve[static_cast<std::size_t>(m)] = controlPoints[static_cast<std::size_t>(n)];
}

void BSplineCurve(const std::vector<ChartPoint>& controlPoints, int order,
                  std::vector<ChartPoint>& curve) {
    BSplineCurve(controlPoints, order, curve, std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace torqvista
