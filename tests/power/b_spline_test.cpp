/*
 * Tests the B-spline curve and basis evaluation against two plain references written here: the
 * full Cox-de Boor recursion over every control point and order (LiteralBasis, LiteralCurve), and
 * the triangular recursion over only the k non-zero functions (TriangularCurve). Both use the same
 * clamped uniform knot layout and sample m + 1 evenly spaced parameters, pinning the first and
 * last samples to the end control points. The tests cover worked small cases, points on a line,
 * agreement to rounding over many counts and orders, and bit-identical output across thread
 * counts.
 */
#include "power/b_spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "analysis/stretch_sampling.h"

namespace torqvista {
namespace {

// The Cox-de Boor recursion over every control point and every order, the plainest form of it,
// to check the evaluation that visits only the non-zero functions.
std::vector<double> LiteralBasis(int n, double t, int k) {
    // Two slots more than the n + 1 functions, so the read of work[i + 1] at i = n stays in bounds
    // and always sees 0.
    std::vector<double> basis(static_cast<std::size_t>(n) + 2, 0.0);
    std::vector<double> work(basis.size(), 0.0);
    std::vector<double> u(static_cast<std::size_t>(n + k) + 2, 0.0);
    for (int i = 0; i <= n + k + 1; ++i) {
        // Clamped knots: k zeros, then i - k + 1, then n - k + 2 from index n + 1 on; for n = 3, k
        // = 2 this gives 0, 0, 1, 2, 3, 3.
        u[static_cast<std::size_t>(i)] = i < k ? 0 : (i <= n ? i - k + 1 : n - k + 2);
    }
    auto at = [](std::vector<double>& v, int i) -> double& {
        return v[static_cast<std::size_t>(i)];
    };
    // Order-1 functions use half-open spans, so at t equal to the top knot every function is 0;
    // LiteralCurve sets its last point directly, and the basis test stays 1e-9 under the top.
    for (int i = 0; i <= n; ++i) at(work, i) = (at(u, i) <= t && t < at(u, i + 1)) ? 1 : 0;
    // With k = 1 this loop never runs and basis stays all zero, which is why order 1 gives (0, 0)
    // inner points in WorkedCurves.
    for (int r = 2; r <= k; ++r) {
        for (int i = 0; i <= n; ++i) {
            double a = 0, b = 0;
            // Repeated knots give zero-width spans; those terms are left at 0 rather than divided
            // by zero.
            if (at(u, i + r - 1) - at(u, i) != 0)
                a = (t - at(u, i)) * at(work, i) / (at(u, i + r - 1) - at(u, i));
            if (at(u, i + r) - at(u, i + 1) != 0)
                b = (at(u, i + r) - t) * at(work, i + 1) / (at(u, i + r) - at(u, i + 1));
            at(basis, i) = a + b;
        }
        // Copied only after the whole row, so every function of order r is built from order r - 1
        // values alone.
        for (int i = 0; i <= n; ++i) at(work, i) = at(basis, i);
    }
    return basis;
}

std::vector<ChartPoint> LiteralCurve(const std::vector<ChartPoint>& cp, int k, int m) {
    const int n = static_cast<int>(cp.size()) - 1;
    std::vector<ChartPoint> curve(static_cast<std::size_t>(m) + 1);
    curve[0] = cp[0];
    for (int i = 1; i <= m - 1; ++i) {
        // Maps i / m onto [0, n - k + 2]; for n = 3, k = 2, m = 6, i = 3 gives t = 1.5.
        const double t = (static_cast<double>(i) / m) * (n - k + 2);
        const auto basis = LiteralBasis(n, t, k);
        for (int j = 0; j <= n; ++j) {
            curve[static_cast<std::size_t>(i)].x +=
                basis[static_cast<std::size_t>(j)] * cp[static_cast<std::size_t>(j)].x;
            curve[static_cast<std::size_t>(i)].y +=
                basis[static_cast<std::size_t>(j)] * cp[static_cast<std::size_t>(j)].y;
        }
    }
    curve[static_cast<std::size_t>(m)] = cp.back();
    return curve;
}

// The triangular recursion over the order's non-zero functions, one parameter at a time,
// without tables or vectors: the curve's evaluation before it was reorganised for speed.
std::vector<ChartPoint> TriangularCurve(const std::vector<ChartPoint>& cp, int k, int m) {
    const long n = static_cast<long>(cp.size()) - 1;
    // knot(i) clamps i - k + 1 into [0, range], reproducing LiteralBasis's knot vector without
    // storing it.
    const long range = n - k + 2;
    auto knot = [&](long i) -> double {
        return static_cast<double>(std::clamp(i - k + 1, 0L, range));
    };
    std::vector<ChartPoint> curve(static_cast<std::size_t>(m) + 1);
    curve[0] = cp[0];
    std::vector<double> v(static_cast<std::size_t>(k)), left(v.size()), right(v.size());
    for (int i = 1; i <= m - 1; ++i) {
        const double t = (static_cast<double>(i) / m) * static_cast<double>(range);
        // Starts at k - 1, the last zero knot, and walks to the span with knot(s) <= t < knot(s +
        // 1); since knot(n + 1) is the range and t stays below it, s never passes n.
        long s = k - 1;
        while (knot(s + 1) <= t) ++s;
        v[0] = 1.0;
        // Builds the order-j values from the order j - 1 values in place; left and right hold t's
        // distance to the knots on either side, and saved carries each term's share into the next
        // entry.
        for (long j = 1; j < k; ++j) {
            left[static_cast<std::size_t>(j)] = t - knot(s + 1 - j);
            right[static_cast<std::size_t>(j)] = knot(s + j) - t;
            double saved = 0.0;
            for (long r = 0; r < j; ++r) {
                const auto ur = static_cast<std::size_t>(r);
                // The divisor spans at least knot(s) to knot(s + 1), which is non-zero because t
                // lies between them.
                const double temp = v[ur] * (1.0 / (knot(s + r + 1) - knot(s + 1 - j + r)));
                v[ur] = saved + right[ur + 1] * temp;
                saved = left[static_cast<std::size_t>(j - r)] * temp;
            }
            v[static_cast<std::size_t>(j)] = saved;
        }
        auto& point = curve[static_cast<std::size_t>(i)];
        // v[j] weights control point s - k + 1 + j, the k points whose functions are non-zero on
        // this span.
        for (long j = 0; j < k; ++j) {
            point.x +=
                v[static_cast<std::size_t>(j)] * cp[static_cast<std::size_t>(s - k + 1 + j)].x;
            point.y +=
                v[static_cast<std::size_t>(j)] * cp[static_cast<std::size_t>(s - k + 1 + j)].y;
        }
    }
    curve[static_cast<std::size_t>(m)] = cp.back();
    return curve;
}

void ExpectCurve(const std::vector<ChartPoint>& actual, const std::vector<ChartPoint>& expected,
                 double tolerance) {
    // ASSERT stops the helper on a size mismatch before indexing; each failure reports its index.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << i;
    }
}

TEST(BSplineTest, WorkedCurves) {
    struct Case {
        std::vector<ChartPoint> points;
        int order;
        std::vector<ChartPoint> expected;
    };
    // Order 2 on four points has range 3 and m = 6, so point i is (i/2, i/2); order 3 on three
    // points at t = 0.5 gives 0.25·(0,0) + 0.5·(1,2) + 0.25·(2,0) = (1, 1).
    const std::vector<Case> cases = {
        // Order 2 is the polyline at evenly spaced parameters.
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}},
         2,
         {{0, 0}, {0.5, 0.5}, {1, 1}, {1.5, 1.5}, {2, 2}, {2.5, 2.5}, {3, 3}}},
        // Order 3 on three points is the quadratic Bezier curve.
        {{{0, 0}, {1, 2}, {2, 0}}, 3, {{0, 0}, {0.5, 0.75}, {1, 1}, {1.5, 0.75}, {2, 0}}},
        // Order 1: every inner point comes out as (0, 0).
        {{{5, 6}, {7, 8}, {9, 1}}, 1, {{5, 6}, {0, 0}, {0, 0}, {0, 0}, {9, 1}}},
    };
    for (const auto& c : cases) {
        // The output's size sets how many samples BSplineCurve computes.
        std::vector<ChartPoint> curve(c.expected.size());
        BSplineCurve(c.points, c.order, curve);
        ExpectCurve(curve, c.expected, 1e-12);
    }
}

TEST(BSplineTest, PointsOnALineStayOnItForEveryOrder) {
    std::vector<ChartPoint> points;
    // Points on y = -2(x - 1)/3 + 5, from (1, 5) to (25, -11); any weighted sum whose weights
    // total 1 stays on that line.
    for (int i = 0; i < 9; ++i) points.push_back({3.0 * i + 1, -2.0 * i + 5});
    for (int order = 2; order <= 9; ++order) {
        std::vector<ChartPoint> curve(101);
        BSplineCurve(points, order, curve);
        // Ends compare exactly, not within a tolerance.
        EXPECT_EQ(curve.front().x, 1.0);
        EXPECT_EQ(curve.back().y, -11.0);
        for (const auto& p : curve) {
            EXPECT_NEAR(p.y, -2.0 * (p.x - 1) / 3.0 + 5, 1e-9) << order;
        }
    }
}

TEST(BSplineTest, MatchesTheFullRecursionToRounding) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> coordinate(0, 500);
    for (int count : {2, 3, 5, 12, 30, 60}) {
        std::vector<ChartPoint> points(static_cast<std::size_t>(count));
        for (auto& p : points) p = {coordinate(random), coordinate(random)};
        // With order count + 1 the range n - k + 2 is 0, so every inner parameter is 0.
        for (int order : {1, 2, 3, count / 2 + 1, count - 1, count, count + 1}) {
            if (order < 1) continue;
            std::vector<ChartPoint> curve(101);
            BSplineCurve(points, order, curve);
            SCOPED_TRACE(::testing::Message() << count << " points, order " << order);
            ExpectCurve(curve, LiteralCurve(points, order, 100), 1e-9);
            // Ends are exact whatever the order.
            EXPECT_EQ(curve.front().x, points.front().x);
            EXPECT_EQ(curve.back().y, points.back().y);
        }
    }
}

TEST(BSplineTest, BasisValuesMatchTheFullRecursion) {
    for (int n : {1, 4, 9}) {
        for (int order = 1; order <= n + 2; ++order) {
            // The last parameter sits just under the top knot, where the half-open order-1 spans
            // would still be non-zero.
            for (double t : {0.0, 0.3, 1.0, 1.7, 2.5, static_cast<double>(n - order + 2) - 1e-9}) {
                std::vector<double> basis;
                BSplineBasis(n, t, order, basis);
                const auto expected = LiteralBasis(n, t, order);
                ASSERT_EQ(basis.size(), expected.size());
                for (std::size_t j = 0; j < basis.size(); ++j) {
                    EXPECT_NEAR(basis[j], expected[j], 1e-12) << n << " " << order << " " << t;
                }
            }
        }
    }
}

TEST(BSplineTest, HighOrderOfALongStretchStaysOnTheRecursion) {
    // About what a whole-recording stretch produces: hundreds of points, an order near their
    // number. Spot-check a few parameters against the full recursion.
    std::mt19937 random(23);
    std::uniform_real_distribution<double> coordinate(0, 250);
    std::vector<ChartPoint> points(300);
    for (auto& p : points) p = {coordinate(random), coordinate(random)};
    // n = 299 gives range 299 - 273 + 2 = 28, so i = 37 checks t = 10.36.
    const int order = 273;
    std::vector<ChartPoint> curve(101);
    BSplineCurve(points, order, curve);
    const int n = 299;
    for (int i : {1, 37, 50, 99}) {
        const double t = (i / 100.0) * (n - order + 2);
        const auto basis = LiteralBasis(n, t, order);
        double x = 0, y = 0;
        for (int j = 0; j <= n; ++j) {
            x += basis[static_cast<std::size_t>(j)] * points[static_cast<std::size_t>(j)].x;
            y += basis[static_cast<std::size_t>(j)] * points[static_cast<std::size_t>(j)].y;
        }
        // Tolerance grows with the coordinate's size, since a high order sums many large products.
        EXPECT_NEAR(curve[static_cast<std::size_t>(i)].x, x, 1e-8 * (1 + std::fabs(x)));
        EXPECT_NEAR(curve[static_cast<std::size_t>(i)].y, y, 1e-8 * (1 + std::fabs(y)));
    }
}

// Long stretches get the order that follows their point count, the case whose cost grows with
// the square of the count: the curve stays the straightforward recursion's, and the same bits
// come out however many threads share the points and however often it runs.
TEST(BSplineTest, LongStretchesMatchTheTriangularRecursionOnAnyThreadCount) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> ripple(-6, 6);
    for (int count : {40, 157, 600, 1201}) {
        std::vector<ChartPoint> points(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // x spreads evenly over 0 to 600; y follows a falling line with a ripple of up to 6
            // either way.
            const double x = 600.0 * i / (count - 1);
            points[static_cast<std::size_t>(i)] = {x, 230 - 0.3 * x + ripple(random)};
        }
        // Order count gives range 1, one span covering the whole curve.
        for (int order : {CurveOrder(count), count / 3, count}) {
            SCOPED_TRACE(::testing::Message() << count << " points, order " << order);
            const auto expected = TriangularCurve(points, order, 100);
            std::vector<ChartPoint> single(101);
            // The single-threaded run is the baseline both for the reference check and for every
            // shared run.
            BSplineCurve(points, order, single, 1);
            ExpectCurve(single, expected, 1e-9);
            for (unsigned threads : {2u, 3u, 8u}) {
                std::vector<ChartPoint> shared(101);
                BSplineCurve(points, order, shared, threads);
                for (std::size_t i = 0; i < shared.size(); ++i) {
                    // Exact equality: splitting the work across threads must not change any bit of
                    // the result.
                    ASSERT_EQ(shared[i].x, single[i].x) << threads << " threads, point " << i;
                    ASSERT_EQ(shared[i].y, single[i].y) << threads << " threads, point " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace torqvista
