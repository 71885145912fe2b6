/*
 * Checks the data file written beside a recording. FormatDataNumber gives each number a sign slot,
 * its shortest digits and one trailing space. BuildDataFileText joins four such numbers per power
 * point into CRLF-ended lines: power point j is paired with curve point j + 2, starting at j = 2.
 * WriteDataFile stores exactly that text at DataFilePath.
 */
#include "output/data_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "power/power_computation.h"
#include "support/curve_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

TEST(DataExportTest, NumberForm) {
    struct Case {
        float value;
        char separator;
        std::string text;
    };
    // Non-negative values take a leading space where a minus would stand, so -0.0f prints as " 0
    // ". The separator replaces the point, and no trailing zeros are written.
    const std::vector<Case> cases = {
        {2.345f, '.', " 2.345 "}, {4512.3f, '.', " 4512.3 "}, {78.91234f, '.', " 78.91234 "},
        {-3.5f, '.', "-3.5 "},    {2.345f, ',', " 2,345 "},   {0.0f, '.', " 0 "},
        {-0.0f, '.', " 0 "},      {0.5f, ',', " 0,5 "},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDataNumber(c.value, c.separator), c.text);
}

// The known 101-point curve, computed with the default vehicle.
WorkingState ComputedRun() {
    WorkingState state = test::HundredOnePointCurve();
    ComputePower(state, VehicleInputs{});
    return state;
}

TEST(DataExportTest, OneLinePerComputedPointFromTheThird) {
    WorkingState state = ComputedRun();
    const std::string text = BuildDataFileText(state, '.');
    std::vector<std::string> lines;
    // Each find is asserted, so every line, the last included, must end in CRLF.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // There is one line per power point from j = 2 on, so with 97 lines the last, j = 98, is curve
    // point 100 at 6 s.
    ASSERT_EQ(lines.size(), 97u);
    const std::string first =
        FormatDataNumber(state.CurveTime[4], '.') + FormatDataNumber(state.CurveRpm[4], '.') +
        FormatDataNumber(state.PowerCurve[2], '.') + FormatDataNumber(state.TorqueCurve[2], '.');
    EXPECT_EQ(lines.front(), first);
    EXPECT_EQ(lines.front().substr(0, 6), " 1.2  ");
    EXPECT_EQ(lines.back().substr(0, 4), " 6  ");  // time 6 s, no trailing zeros

    // A decelerating stretch writes "-" with no leading space; Czech settings use a comma.
    state.PowerCurve[2] = -12.5f;
    const std::string czech = BuildDataFileText(state, ',');
    EXPECT_EQ(czech.substr(0, czech.find("\r\n")),
              " 1,2  3120 -12,5 " + FormatDataNumber(state.TorqueCurve[2], ','));
}

TEST(DataExportTest, StoppedComputationWritesFewerLines) {
    WorkingState state = ComputedRun();
    // Repeating point 19's time at point 20 stops ComputePower early. The data file follows the
    // shorter PowerCurve and still skips its first two points.
    state.CurveTime[20] = state.CurveTime[19];
    ComputePower(state, VehicleInputs{});
    const std::string text = BuildDataFileText(state, '.');
    std::size_t lines = 0;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        ++lines;
    EXPECT_EQ(lines, state.PowerCurve.size() - 2);
    EXPECT_TRUE(BuildDataFileText(WorkingState{}, '.').empty());
}

// Failures of the write are checked for every writer in file_writers_test.cpp.
TEST(DataExportTest, WritesBesideTheRecording) {
    test::TempDir dir;
    const std::string recording = (dir / "run1.wav").string();
    EXPECT_EQ(DataFilePath(recording), std::filesystem::path(recording + ".dat"));
    WorkingState state = ComputedRun();
    // WriteDataFile returns no message on success, and the file must hold exactly the built text,
    // with nothing added or converted.
    ASSERT_FALSE(WriteDataFile(DataFilePath(recording), state, '.').has_value());
    const auto bytes = test::ReadBytes(DataFilePath(recording));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), BuildDataFileText(state, '.'));
}

}  // namespace
}  // namespace torqvista
