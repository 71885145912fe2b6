#include "simulation/run_simulator.h"

#include <gtest/gtest.h>

#include <string>

namespace torqvista {
namespace {

// Vehicle data that make the run's arithmetic leave the numbers (a speed that is not a number,
// an acceleration without end) give a message, never a crash, an endless allocation or a
// number converted from NaN.
TEST(RunSimulator, VehicleDataBeyondTheNumbersAreRefusedWithAMessage) {
    struct Case {
        std::string VehicleInputs::*field;
        std::string value;
    };
    const Case cases[] = {
        {&VehicleInputs::cd, "1e100"},         {&VehicleInputs::area, "1e300"},
        {&VehicleInputs::rim, "1e300"},        {&VehicleInputs::finalDrive, "1e-100"},
        {&VehicleInputs::losses, "-1e300"},    {&VehicleInputs::mass, "1e-9"},
        {&VehicleInputs::area, "-1e30"},       {&VehicleInputs::cd, "-1e8"},
        {&VehicleInputs::temperature, "1e308"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SimulationOptions options;
        options.vehicle.*c.field = c.value;
        const SimulationResult result = SimulateRun(options);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.wav.empty());
        EXPECT_EQ(result.error.find("2147483648"), std::string::npos) << result.error;
    }
}

TEST(RunSimulator, CountsOfStrayAndMissingPulsesAreBoundedAndManyDropsStayFast) {
    SimulationOptions options;
    options.spurious = 2147483647;
    EXPECT_FALSE(SimulateRun(options).ok());
    options.spurious = 0;
    // More drops than pulses: every pulse but two goes, without a quadratic loop.
    options.dropped = 1000000;
    const SimulationResult result = SimulateRun(options);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_GT(result.pulseTimes.size(), 100u);
}

}  // namespace
}  // namespace torqvista
