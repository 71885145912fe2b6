#pragma once
// Engine power and torque over engine speed from the smoothed speed curve and the vehicle data,
// by the acceleration method. The vehicle data come in as the texts of the window's boxes and
// are read as numbers here, each time, exactly as the window reads them.

#include <optional>
#include <string>

#include "base/working_state.h"

namespace torqvista {

struct VehicleInputs {
    std::string finalDrive = "3.9";  // txtprev1
    std::string gear = "3.8";        // txtprev2
    std::string rim = "13";          // r1, inches
    std::string tyreWidth = "165";   // r2, mm
    std::string tyreProfile = "70";  // r3, percent
    std::string mass = "1000";       // tvaha, kg
    std::string area = "1715";       // txtplocha, thousandths of a square metre
    std::string cd = "0.32";         // txttreni
    std::string losses = "15";       // txtztr, percent
    std::string temperature = "25";  // txtteplota, degrees Celsius
    std::string pressure = "1018";   // txttlak, hPa
    std::string altitude = "350";    // txtvyska; shown and printed only
    int unit = 0;                    // Combo1: 0 kW, 1 HP, 2 PS, -1 no selection
};

enum class PowerStop {
    None,
    NoCurve,  // fewer than two curve points
    DivisionByZero,
    NegativeSquareRoot,
    Overflow,  // a value beyond the single range or a number beyond 16 bits
};

struct PowerResult {
    PowerStop stop = PowerStop::None;
    int point = -1;  // the computed point j (or the axis-top point i) at which it stopped
    bool complete() const { return stop == PowerStop::None; }
};

// Short English words for the stop reasons (command-line output).
const char* PowerStopReason(PowerStop stop);

// The top of the torque (step 50) or power (step 25) axis for the highest value on it: the
// multiple of the step nearest to one step above the value, halves to the even multiple, so the
// curve keeps clear of the top edge.
double AxisTop(double highest, double step);

// Unit factor for a list position of Combo1.
double PowerUnitFactor(int unit);

// The text of the list position of Combo1: "kW", "HP", "PS", or "" for no selection.
const char* PowerUnitName(int unit);

// Wheel diameter in metres from the rim (inches), tyre width (mm) and profile (percent).
double WheelDiameter(double rim, double width, double profile);

// Runs the computation on CurveTime/CurveRpm[0..CurveLast] and writes the power and torque
// curves, the maxima and the axis tops. A failing step ends the run there and leaves the
// partial state: the points before it, a zero entry for the failing point when the curves had
// already grown for it, the maxima found so far, and the previous axis tops when the stop came
// before they are recomputed. A given correction factor takes the place of the one the
// temperature and pressure give (a named standard's); without it the run is the window's own.
PowerResult ComputePower(WorkingState& state, const VehicleInputs& inputs,
                         std::optional<double> correctionFactor = std::nullopt);

}  // namespace torqvista
