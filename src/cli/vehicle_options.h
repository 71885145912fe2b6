/*
 * Registers one CLI11 option per vehicle box, each bound directly to a field of the caller's
 * VehicleInputs. A parsed value overwrites the field, and an option left out keeps whatever the
 * caller put there. The caller's struct must therefore outlive the parse.
 */
#pragma once
// The vehicle boxes as options, shared by analyse and simulate: texts, read later exactly as the
// window reads its boxes, with the window's defaults.

#include <CLI/CLI.hpp>

#include "power/power_computation.h"

namespace torqvista::cli {

inline void AddVehicleOptions(CLI::App* cmd, VehicleInputs& v) {
    // capture_default_str records each field's value at the time the option is added, for the help
    // text. The defaults must therefore already be in v when this is called.
    cmd->add_option("--final-drive", v.finalDrive, "Final drive ratio")->capture_default_str();
    cmd->add_option("--gear", v.gear, "Ratio of the gear used for the run")->capture_default_str();
    cmd->add_option("--rim", v.rim, "Rim diameter in inches")->capture_default_str();
    cmd->add_option("--tyre-width", v.tyreWidth, "Tyre width in mm")->capture_default_str();
    cmd->add_option("--tyre-profile", v.tyreProfile, "Tyre profile in percent")
        ->capture_default_str();
    cmd->add_option("--mass", v.mass, "Vehicle mass in kg")->capture_default_str();
    cmd->add_option("--area", v.area, "Frontal area in thousandths of a square metre")
        ->capture_default_str();
    cmd->add_option("--cd", v.cd, "Air-drag coefficient")->capture_default_str();
    cmd->add_option("--losses", v.losses, "Drivetrain losses in percent")->capture_default_str();
    cmd->add_option("--temperature", v.temperature, "Air temperature in degrees Celsius")
        ->capture_default_str();
    cmd->add_option("--pressure", v.pressure, "Air pressure in hPa")->capture_default_str();
    cmd->add_option("--altitude", v.altitude, "Altitude in metres (shown only)")
        ->capture_default_str();
}

}  // namespace torqvista::cli
