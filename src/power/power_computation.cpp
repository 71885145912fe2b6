/*
 * Turns the smoothed speed curve held in WorkingState into power and torque curves, their maxima
 * and axis tops, reading every vehicle value from its text. Each arithmetic step goes through a
 * checking helper that throws a Failure carrying a PowerStop. ComputePower catches it, records the
 * stop and the point index in the PowerResult, and returns with the state as far as it got. The
 * curve loop fills index j of PowerCurve, TorqueCurve and PowerCurveRpm from curve point j + 2.
 * The axis tops are computed only after that loop has finished without a stop.
 */
#include "power/power_computation.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include "base/numbers.h"

namespace torqvista {

namespace {

// A failing step: the run stops with this reason.
struct Failure {
    // The reason ComputePower copies into PowerResult::stop; it is thrown by the helpers below and
    // caught only inside ComputePower.
    PowerStop stop;
};

// b is tested before dividing, so a zero divisor never yields an infinity; a NaN quotient (a NaN
// operand, or infinity over infinity) is also reported as division by zero, and an infinite one as
// overflow.
double Divide(double a, double b) {
    if (b == 0.0) throw Failure{PowerStop::DivisionByZero};
    const double q = a / b;
    if (std::isnan(q)) throw Failure{PowerStop::DivisionByZero};
    if (std::isinf(q)) throw Failure{PowerStop::Overflow};
    return q;
}

double Finite(double value) {
    if (std::isnan(value) || std::isinf(value)) throw Failure{PowerStop::Overflow};
    return value;
}

// The sign test comes first, so negative infinity reports a negative root, while NaN passes that
// test and is stopped by Finite as overflow.
double SquareRoot(double value) {
    if (value < 0.0) throw Failure{PowerStop::NegativeSquareRoot};
    return std::sqrt(Finite(value));
}

// Infinity exceeds FLT_MAX and fails too; any finite double within the float range is narrowed.
float Single(double value) {
    if (std::isnan(value) || std::fabs(value) > FLT_MAX) throw Failure{PowerStop::Overflow};
    return static_cast<float>(value);
}

// ToInt16 reports a value it cannot represent by an empty result, which becomes an overflow stop.
std::int16_t Int16(double value) {
    const auto v = ToInt16(value);
    if (!v) throw Failure{PowerStop::Overflow};
    return *v;
}

}  // namespace

const char* PowerStopReason(PowerStop stop) {
    switch (stop) {
        case PowerStop::None:
            return "";
        case PowerStop::NoCurve:
            return "fewer than two curve points";
        case PowerStop::DivisionByZero:
            return "division by zero";
        case PowerStop::NegativeSquareRoot:
            return "square root of a negative number";
        case PowerStop::Overflow:
            return "overflow";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

double AxisTop(double highest, double step) {
    // Example: highest 137 with step 25 gives 162 / 25 = 6.48, rounded to 6, so 150; highest 125
    // with step 50 gives 3.5, which rounds to the even 4, so 200.
    return step * RoundHalfEven((highest + step) / step);
}

// Any position other than 1 or 2, including 0 and -1, leaves the power in kW unchanged.
double PowerUnitFactor(int unit) {
    if (unit == 1) return 1.341;
    if (unit == 2) return 1.3596216173039;
    return 1.0;
}

const char* PowerUnitName(int unit) {
    if (unit == 0) return "kW";
    if (unit == 1) return "HP";
    if (unit == 2) return "PS";
    return "";
}

double WheelDiameter(double rim, double width, double profile) {
    // Both terms are in centimetres before the final division: the defaults 13, 165 and 70 give
    // (33.02 + 23.1) / 100 = 0.5612.
    return (rim * 2.54 + width * (profile / 1000.0) * 2.0) / 100.0;
}

PowerResult ComputePower(WorkingState& state, const VehicleInputs& inputs,
                         std::optional<double> correctionFactor) {
    PowerResult result;
    // Zeroed first, so a run that stops keeps only the maxima reached before the stop.
    state.MaxPower = 0;
    state.MaxPowerRpm = 0;
    state.MaxTorque = 0;
    state.MaxTorqueRpm = 0;
    const double unit = PowerUnitFactor(inputs.unit);

    const double finalDrive = ReadNumber(inputs.finalDrive);
    const double gear = ReadNumber(inputs.gear);
    const double diameter = WheelDiameter(ReadNumber(inputs.rim), ReadNumber(inputs.tyreWidth),
                                          ReadNumber(inputs.tyreProfile));
    const double mass = ReadNumber(inputs.mass);
    const double area = ReadNumber(inputs.area);
    const double cd = ReadNumber(inputs.cd);
    const double losses = ReadNumber(inputs.losses);
    const double temperature = ReadNumber(inputs.temperature);
    const double pressure = ReadNumber(inputs.pressure);

    auto& power = state.PowerCurve;
    auto& torque = state.TorqueCurve;
    auto& rpm = state.PowerCurveRpm;
    // Each curve restarts as one zero entry, which is what remains when no point is computed or
    // the first one fails before the resize.
    power.assign(1, 0.0f);
    torque.assign(1, 0.0f);
    rpm.assign(1, 0.0f);

    // The curve's last index; points beyond the arrays cannot be read.
    const double curveLast = state.CurveLast;
    // Both arrays need index 1 for the first previous point; this stop leaves the curves at their
    // single zero entry and the axis tops untouched.
    if (state.CurveRpm.size() < 2 || state.CurveTime.size() < 2) {
        result.stop = PowerStop::NoCurve;
        result.point = 0;
        return result;
    }
    // Curve point 0 is never read; point 1 only supplies the first previous speed and time.
    double previousRpm = state.CurveRpm[1];
    double previousTime = state.CurveTime[1];

    std::size_t j = 0;
    try {
        for (std::size_t k = 2; static_cast<double>(k) <= curveLast; ++k) {
            // Set before any step of the iteration can throw, so the catch always reports the
            // point that failed.
            j = k - 2;
            if (k >= state.CurveRpm.size() || k >= state.CurveTime.size()) {
                throw Failure{PowerStop::NoCurve};
            }
            const double n = state.CurveRpm[k];
            const double t = state.CurveTime[k];
            const double ratio = finalDrive * gear;
            // A zero final drive or gear stops here, before the curves have grown for this point.
            const double v = Divide(0.06 * 3.14 * diameter * n, ratio);
            const double vPrevious = Divide(0.06 * 3.14 * diameter * previousRpm, ratio);
            double cf = 0;
            // A given factor is only checked for being finite and replaces the temperature and
            // pressure correction entirely.
            if (correctionFactor) {
                cf = Finite(*correctionFactor);
            } else {
                // Two statements: the pressure's division fails before the root of the
                // temperature, whatever order a compiler picks for the operands of one expression.
                const double pressureShare = Divide(990.0, pressure);
                cf = Finite(1.18 * pressureShare * SquareRoot(Divide(temperature + 273.15, 298.0)) -
                            0.18);
            }
            const double slugs = Finite(mass * 2.20462262185 / 32.0);

            power.resize(j + 1, 0.0f);
            torque.resize(j + 1, 0.0f);
            rpm.resize(j + 1, 0.0f);  // a failure from here on leaves a zero entry for j

            // Two curve points with the same time give a zero divisor and stop with
            // DivisionByZero.
            const double a = Divide(1.47 * (0.621 * v - 0.621 * vPrevious), t - previousTime);
            const double pAcc = Finite((slugs * a) * (1.47 * v * 0.621) / 550.0);
            const double pAir =
                Finite(7e-6 * cd * ((area / 1000.0) * 10.7639104167) * std::pow(0.621 * v, 3));
            float enginePower = Single(1.166 * cf * (pAcc + pAir));
            // Losses of 15 divide by 0.85; losses of 100 divide by zero and stop the run.
            enginePower = Single(Divide(enginePower, (100.0 - losses) / 100.0));
            // An engine speed of zero stops here; torque comes from the power before the unit
            // factor, so it stays in Nm while the stored power takes the chosen unit.
            const float engineTorque = Single(Divide(enginePower * 9549.0, n));
            const float shownPower = Single(enginePower * unit);
            const auto speed = static_cast<float>(n);

            // Stored only once every step of the point has succeeded, so that a failing point is
            // left as a zero entry in all three curves rather than half written.
            power[j] = shownPower;
            torque[j] = engineTorque;
            rpm[j] = speed;
            previousRpm = n;
            previousTime = t;
            // The point is complete: a failure in the maxima below keeps its values.

            if (power[j] > state.MaxPower) {
                const std::int16_t maxPower = Int16(power[j]);
                state.MaxPower = maxPower;
                state.MaxPowerRpm = Int16(rpm[j]);
            }
            if (torque[j] > state.MaxTorque) {
                const std::int16_t maxTorque = Int16(torque[j]);
                state.MaxTorque = maxTorque;
                state.MaxTorqueRpm = Int16(rpm[j]);
            }
        }
    } catch (const Failure& failure) {
        // Returns before the axis tops, so PowerScale, TorqueScale and RpmScale keep the values
        // they had before this run.
        result.stop = failure.stop;
        result.point = static_cast<int>(j);
        return result;
    }

    // Axis tops; index 0 is not considered.
    std::size_t i = 1;
    try {
        // Cleared before the scan, so a failure inside it leaves tops that cover only the points
        // scanned so far.
        state.PowerScale = 0;
        state.TorqueScale = 0;
        state.RpmScale = 0;
        for (; i < power.size(); ++i) {
            if (power[i] > state.PowerScale) state.PowerScale = power[i];
            if (torque[i] > state.TorqueScale) state.TorqueScale = torque[i];
            if (rpm[i] > state.RpmScale) state.RpmScale = Int16(rpm[i]);
        }
        // Past the loop, a failure in the rounding below reports the curves' length as the point.
        i = power.size();
        // The speed top is the highest speed plus 2000, rounded to thousands with halves to even:
        // 6750 gives 8750, so 9000, and 6500 gives 8500, so 8000.
        const std::int16_t rpmTop = Int16(static_cast<double>(state.RpmScale) + 2000.0);
        state.RpmScale = Int16(1000.0 * RoundHalfEven(rpmTop / 1000.0));
        state.TorqueScale = AxisTop(state.TorqueScale, 50.0);
        state.PowerScale = AxisTop(state.PowerScale, 25.0);
    } catch (const Failure& failure) {
        result.stop = failure.stop;
        result.point = static_cast<int>(i);
    }
    return result;
}

}  // namespace torqvista
