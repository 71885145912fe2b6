#include "power/b_spline.h"

#include <algorithm>
#include <cstddef>

namespace torqvista {

namespace {

// Knot i of the clamped knot vector: `order` zeros, then 1, 2, ..., then n - order + 2 repeated.
inline long Knot(long i, long n, long order) {
    if (i < order) return 0;
    if (i <= n) return i - order + 1;
    return n - order + 2;
}

// The Cox-de Boor recursion over every control point, as the definition states it. Used where
// the order lies outside 2..n+1, where the fast path's assumptions do not hold.
void LiteralBasis(long n, double t, long order, std::vector<double>& basis) {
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

// Only the `order` basis functions that can be non-zero at t are computed (those of the knot
// span holding t), with the triangular recursion of the same Cox-de Boor formulas. The knot
// differences are whole numbers, so their reciprocals come from a table instead of a division
// per term; the values agree with the full recursion to rounding.
class FastBasis {
  public:
    FastBasis(long n, long order) : n_(n), order_(order) {
        const long range = n - order + 2;
        reciprocal_.assign(static_cast<std::size_t>(range + 1), 0.0);
        for (long d = 1; d <= range; ++d) reciprocal_[static_cast<std::size_t>(d)] = 1.0 / d;
        knots_.resize(static_cast<std::size_t>(n + order + 2));
        for (long i = 0; i < n + order + 2; ++i)
            knots_[static_cast<std::size_t>(i)] = Knot(i, n, order);
        values_.resize(static_cast<std::size_t>(order));
        left_.resize(static_cast<std::size_t>(order));
        right_.resize(static_cast<std::size_t>(order));
    }

    // Returns the span s (u_s <= t < u_{s+1}); values() then holds the basis functions
    // s - order + 1 .. s. Returns -1 when t lies in no span (all basis values 0).
    long Evaluate(double t) {
        const long s = FindSpan(t);
        if (s < 0) return s;
        const long p = order_ - 1;
        double* v = values_.data();
        double* left = left_.data();
        double* right = right_.data();
        const long* u = knots_.data();
        const double* inv = reciprocal_.data();
        v[0] = 1.0;
        for (long j = 1; j <= p; ++j) {
            left[j] = t - static_cast<double>(u[s + 1 - j]);
            right[j] = static_cast<double>(u[s + j]) - t;
            double saved = 0.0;
            for (long r = 0; r < j; ++r) {
                const double temp = v[r] * inv[u[s + r + 1] - u[s + 1 - j + r]];
                v[r] = saved + right[r + 1] * temp;
                saved = left[j - r] * temp;
            }
            v[j] = saved;
        }
        return s;
    }

    const std::vector<double>& values() const { return values_; }

  private:
    long FindSpan(double t) const {
        // Knots are u_i = clamp(i - order + 1, 0, range); the last index with u_i <= t.
        const long range = n_ - order_ + 2;
        if (!(t >= 0.0) || !(t < static_cast<double>(range))) return -1;
        long s = static_cast<long>(t) + order_ - 1;
        while (s > 0 && static_cast<double>(knots_[static_cast<std::size_t>(s)]) > t) --s;
        while (static_cast<double>(knots_[static_cast<std::size_t>(s + 1)]) <= t) ++s;
        return s;
    }

    long n_;
    long order_;
    std::vector<double> reciprocal_;
    std::vector<long> knots_;
    std::vector<double> values_;
    std::vector<double> left_;
    std::vector<double> right_;
};

bool FastPathApplies(long n, long order) { return order >= 2 && order <= n + 1; }

}  // namespace

void BSplineBasis(int n, double t, int order, std::vector<double>& basis) {
    if (n < 0) {
        basis.assign(1, 0.0);
        return;
    }
    if (!FastPathApplies(n, order)) {
        LiteralBasis(n, t, order, basis);
        return;
    }
    basis.assign(static_cast<std::size_t>(n) + 2, 0.0);
    FastBasis fast(n, order);
    const long s = fast.Evaluate(t);
    if (s < 0) return;
    for (long j = 0; j < order; ++j) {
        basis[static_cast<std::size_t>(s - order + 1 + j)] =
            fast.values()[static_cast<std::size_t>(j)];
    }
}

void BSplineCurve(const std::vector<ChartPoint>& controlPoints, int order,
                  std::vector<ChartPoint>& curve) {
    if (controlPoints.empty() || curve.empty()) return;
    const long n = static_cast<long>(controlPoints.size()) - 1;
    const long m = static_cast<long>(curve.size()) - 1;
    curve[0] = controlPoints[0];
    const double range = static_cast<double>(n - order + 2);
    if (FastPathApplies(n, order)) {
        FastBasis fast(n, order);
        for (long i = 1; i <= m - 1; ++i) {
            const double t = (static_cast<double>(i) / static_cast<double>(m)) * range;
            const long s = fast.Evaluate(t);
            double x = 0.0;
            double y = 0.0;
            if (s >= 0) {
                const ChartPoint* cp = controlPoints.data() + (s - order + 1);
                const double* v = fast.values().data();
                for (long j = 0; j < order; ++j) {
                    x += v[j] * cp[j].x;
                    y += v[j] * cp[j].y;
                }
            }
            curve[static_cast<std::size_t>(i)] = {x, y};
        }
    } else {
        std::vector<double> basis;
        for (long i = 1; i <= m - 1; ++i) {
            const double t = (static_cast<double>(i) / static_cast<double>(m)) * range;
            LiteralBasis(n, t, order, basis);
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

}  // namespace torqvista
