#include "simulation/run_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The steady speed lasts as long as asked and wobbles around the first run's start; a
// double-triggering stretch adds echoes there and changes nothing else of the recording.
TEST(RunSimulator, SteadyWobbleAndDoubleTriggering) {
    SimulationOptions options;
    options.idleBefore = 3;
    options.wobbleRpm = 150;
    const SimulationResult wobbling = SimulateRun(options);
    ASSERT_TRUE(wobbling.ok()) << wobbling.error;
    EXPECT_NEAR(wobbling.throttle.front().from, 3, 1e-9);
    double low = 1e9, high = 0;
    for (std::size_t i = 1; i < wobbling.pulseTimes.size() && wobbling.pulseTimes[i] < 3; ++i) {
        const double rpm = 60 / (wobbling.pulseTimes[i] - wobbling.pulseTimes[i - 1]) / 2;
        low = std::min(low, rpm);
        high = std::max(high, rpm);
    }
    EXPECT_NEAR(low, 1500 - 150, 15);
    EXPECT_NEAR(high, 1500 + 150, 15);

    options.doubleTriggerFrom = 0.5;
    options.doubleTriggerTo = 2;
    const SimulationResult echoing = SimulateRun(options);
    ASSERT_TRUE(echoing.ok()) << echoing.error;
    ASSERT_EQ(echoing.wav.size(), wobbling.wav.size());
    EXPECT_EQ(echoing.pulseTimes, wobbling.pulseTimes);
    // 16-bit stereo: four bytes a frame after the 44-byte header.
    const auto at = [](double seconds) {
        return 44 + 4 * static_cast<std::size_t>(seconds * 44100);
    };
    const auto same = [&](std::size_t from, std::size_t to) {
        return std::equal(echoing.wav.begin() + static_cast<std::ptrdiff_t>(from),
                          echoing.wav.begin() + static_cast<std::ptrdiff_t>(to),
                          wobbling.wav.begin() + static_cast<std::ptrdiff_t>(from));
    };
    EXPECT_TRUE(same(0, at(0.5)));
    EXPECT_FALSE(same(at(0.5), at(2.05)));
    EXPECT_TRUE(same(at(2.05), echoing.wav.size()));

    options.wobbleRpm = 1401;  // the speed would fall below 100 rpm
    EXPECT_FALSE(SimulateRun(options).ok());
    options.wobbleRpm = 0;
    options.doubleTriggerTo = 0.4;  // ends before it starts
    EXPECT_FALSE(SimulateRun(options).ok());
}

}  // namespace
}  // namespace torqvista
