/*
 * Tests the comparison of up to six runs: adding, naming, colouring, reordering and hiding
 * references, the curves and maxima table it hands to the chart in one unit, saving and reopening
 * it as JSON, and reading a reference from analyse's JSON output. ComputedReference builds a
 * reference through the same ComputePower path the window uses, while Small builds a two-point
 * reference by hand whose maxima are easy to check. The file tests expect error messages that name
 * the file and the dotted path of the faulty field, and expect that a refused file yields an empty
 * comparison.
 */
#include "comparison/comparison.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "base/file_io.h"
#include "power/power_computation.h"
#include "support/curve_fixture.h"
#include "support/temp_dir.h"

namespace torqvista {
namespace {

using test::TempDir;

// The fixture curve's power and torque as the window computes them.
Reference ComputedReference(const std::string& recording, const std::string& mass, int unit = 0) {
    // The vehicle unit selects the power unit: 0 is the default the tests treat as kW, 1 is HP and
    // 2 is PS, as the analyse test's "PS" shows.
    WorkingState state = test::HundredOnePointCurve();
    state.RecordingPath = recording;
    VehicleInputs vehicle;
    vehicle.mass = mass;
    vehicle.unit = unit;
    EXPECT_TRUE(ComputePower(state, vehicle).complete());
    // The stretch 1.0 to 6.0 s and the correction name are stored as given.
    return ReferenceFromState(state, vehicle, 1.0, 6.0, "SAE J1349");
}

// Power rises to maxPower at 4000 rpm and torque falls from maxTorque at 3000 rpm, so the stored
// maxima match the curves; the vehicle keeps its default unit.
Reference Small(const std::string& name, int maxPower = 100, int maxTorque = 200) {
    Reference r;
    r.name = name;
    r.rpm = {3000, 4000};
    r.power = {50, float(maxPower)};
    r.torque = {float(maxTorque), 150};
    r.maxPower = {maxPower, 4000};
    r.maxTorque = {maxTorque, 3000};
    return r;
}

// Reference names in list order, for comparing whole orderings at once.
std::vector<std::string> Names(const Comparison& c) {
    std::vector<std::string> names;
    for (const auto& r : c.references()) names.push_back(r.name);
    return names;
}

// The name is the recording's file name without folder and extension; everything else is copied
// unchanged from the computed state and the vehicle inputs.
TEST(Comparison, ReferenceKeepsTheResultAsComputed) {
    WorkingState state = test::HundredOnePointCurve();
    state.RecordingPath = "/data/runs/second gear.wav";
    VehicleInputs vehicle;
    vehicle.mass = "1250";
    vehicle.unit = 2;
    ASSERT_TRUE(ComputePower(state, vehicle).complete());
    const Reference r = ReferenceFromState(state, vehicle, 1.5, 5.5, "DIN 70020");
    EXPECT_EQ(r.name, "second gear");
    EXPECT_EQ(r.recording, "/data/runs/second gear.wav");
    EXPECT_EQ(r.stretchFrom, 1.5);
    EXPECT_EQ(r.stretchTo, 5.5);
    EXPECT_EQ(r.vehicle.mass, "1250");
    EXPECT_EQ(r.vehicle.unit, 2);
    EXPECT_EQ(r.correction, "DIN 70020");
    EXPECT_EQ(r.rpm, state.PowerCurveRpm);
    EXPECT_EQ(r.power, state.PowerCurve);
    EXPECT_EQ(r.torque, state.TorqueCurve);
    EXPECT_FALSE(r.rpm.empty());
    EXPECT_EQ(r.maxPower, (CurveMaximum{state.MaxPower, state.MaxPowerRpm}));
    EXPECT_EQ(r.maxTorque, (CurveMaximum{state.MaxTorque, state.MaxTorqueRpm}));
    EXPECT_TRUE(r.shown);
}

// Add returns no error on success; the seventh returns kComparisonFull and leaves the list as it
// was.
TEST(Comparison, HoldsSixInDistinctColoursAndRefusesASeventh) {
    Comparison c;
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(c.Add(Small("run" + std::to_string(i))));
    std::set<int> colours;
    for (const auto& r : c.references()) colours.insert(r.colour);
    EXPECT_EQ(colours.size(), 6u);

    const auto refused = c.Add(Small("seventh"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, kComparisonFull);
    EXPECT_EQ(c.size(), 6u);
    EXPECT_EQ(Names(c).back(), "run5");

    // Names a reference has are told apart by a number.
    EXPECT_EQ(c.UnusedName("other"), "other");
    // With "run0" taken by the first and "run0 (2)" by the second, the next free number is 3.
    c.Rename(1, "run0 (2)");
    EXPECT_EQ(c.UnusedName("run0"), "run0 (3)");

    // A removed reference's colour goes to the next one added; the others keep theirs.
    const int freed = c.references()[2].colour;
    const int kept = c.references()[3].colour;
    // Remove returns true when the index existed.
    ASSERT_TRUE(c.Remove(2));
    EXPECT_FALSE(c.Add(Small("new")));
    EXPECT_EQ(c.references().back().colour, freed);
    EXPECT_EQ(c.references()[2].colour, kept);
}

// Each case starts from a fresh A, B, C; an edit returns true only if it changed something, and a
// refused edit must leave the order untouched.
TEST(Comparison, EditingCommandsChangeOnlyWhatTheyName) {
    struct Case {
        const char* what;
        std::function<bool(Comparison&)> edit;
        bool done;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"rename", [](Comparison& c) { return c.Rename(1, "B2"); }, true, {"A", "B2", "C"}},
        {"rename out of range",
         [](Comparison& c) { return c.Rename(3, "X"); },
         false,
         {"A", "B", "C"}},
        {"remove middle", [](Comparison& c) { return c.Remove(1); }, true, {"A", "C"}},
        {"remove out of range", [](Comparison& c) { return c.Remove(3); }, false, {"A", "B", "C"}},
        {"move up", [](Comparison& c) { return c.MoveUp(2); }, true, {"A", "C", "B"}},
        {"move the first up", [](Comparison& c) { return c.MoveUp(0); }, false, {"A", "B", "C"}},
        {"move down", [](Comparison& c) { return c.MoveDown(0); }, true, {"B", "A", "C"}},
        {"move the last down", [](Comparison& c) { return c.MoveDown(2); }, false, {"A", "B", "C"}},
        {"hide out of range",
         [](Comparison& c) { return c.SetShown(5, false); },
         false,
         {"A", "B", "C"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Comparison c;
        // Three fit, so Add's result is not checked here.
        for (const char* n : {"A", "B", "C"}) c.Add(Small(n));
        EXPECT_EQ(k.edit(c), k.done);
        EXPECT_EQ(Names(c), k.names);
    }
}

// The third reference is hidden, so only a and b are drawn, each with the colour its index picks
// from ReferenceColours.
TEST(Comparison, ShownCurvesLeaveOutHiddenOnesAndFollowTheChartsUnit) {
    Comparison c;
    c.Add(ComputedReference("a.wav", "1000", 0));
    c.Add(ComputedReference("b.wav", "1200", 1));
    c.Add(ComputedReference("c.wav", "1400", 0));
    c.SetShown(2, false);
    EXPECT_TRUE(c.AnyShown());

    const auto sets = c.ShownCurves(0);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].name, "a");
    EXPECT_EQ(sets[1].name, "b");
    EXPECT_EQ(sets[0].colour, ReferenceColours()[0]);
    EXPECT_EQ(sets[1].colour, ReferenceColours()[1]);
    EXPECT_EQ(sets[0].power, c.references()[0].power);
    // The horsepower curve drawn in kW: the same run computed in kW.
    const Reference bInKw = ComputedReference("b.wav", "1200", 0);
    ASSERT_EQ(sets[1].power.size(), bInKw.power.size());
    for (std::size_t i = 0; i < bInKw.power.size(); ++i)
        EXPECT_NEAR(sets[1].power[i], bInKw.power[i], 1e-3 * bInKw.power[i] + 1e-3);
    // Torque does not depend on the power unit, so it must be equal exactly.
    EXPECT_EQ(sets[1].torque, bInKw.torque);

    c.SetShown(0, false);
    c.SetShown(1, false);
    EXPECT_FALSE(c.AnyShown());
    EXPECT_TRUE(c.ShownCurves(0).empty());
}

// Rows cover every reference, hidden ones included unless shown-only is asked for; the first row
// carries no differences, and each later row carries its differences from the first, in the
// table's unit.
TEST(Comparison, MaximaTableGivesDifferencesToTheFirstInOneUnit) {
    Comparison c;
    c.Add(Small("base", 100, 200));
    Reference hp = Small("tuned", 150, 230);
    hp.vehicle.unit = 1;  // 150 HP ≈ 111.9 kW
    c.Add(hp);
    c.Add(Small("worse", 90, 190));
    c.SetShown(2, false);

    const auto rows = c.MaximaTable(0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "base");
    EXPECT_FALSE(rows[0].powerDifference);
    EXPECT_FALSE(rows[0].torqueDifference);
    // 150 HP is about 111.9 kW, which rounds to 112, so the power difference is 112 − 100 = 12 and
    // the torque difference is 230 − 200 = 30.
    EXPECT_EQ(rows[1].maxPower, (CurveMaximum{112, 4000}));
    EXPECT_EQ(rows[1].powerDifference, 12);
    EXPECT_EQ(rows[1].torqueDifference, 30);
    // The hidden row still counts: 90 − 100 and 190 − 200 both give −10.
    EXPECT_EQ(rows[2].powerDifference, -10);
    EXPECT_EQ(rows[2].torqueDifference, -10);
    EXPECT_FALSE(rows[2].shown);
    // The shown ones alone: the hidden first one leaves the differences to the next.
    c.SetShown(0, false);
    // With base and worse hidden, tuned is the only row, and as the first row it has no
    // differences.
    const auto shown = c.MaximaTable(0, true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "tuned");
    EXPECT_FALSE(shown[0].powerDifference);
    // In horsepower the first one converts and the second stands as kept.
    EXPECT_EQ(c.MaximaTable(1)[1].maxPower.value, 150);
    // 100 kW converts to about 134.1 HP, which rounds to 134.
    EXPECT_EQ(c.MaximaTable(1)[0].maxPower.value, 134);
}

// The round trip covers a non-ASCII name and path, a comma-decimal temperature kept as typed text,
// a hidden reference and a changed order, because MoveDown puts b first.
TEST(ComparisonFile, SavesAndReopensEverything) {
    TempDir dir;
    Comparison c;
    c.Add(ComputedReference("/runs/a.wav", "1000", 0));
    Reference b = ComputedReference("/runs/b.wav", "1300", 2);
    b.vehicle.temperature = "18,5";
    b.vehicle.rim = "15";
    c.Add(b);
    c.Rename(1, "Šedá – po úpravě");
    c.SetShown(0, false);
    c.MoveDown(0);

    const auto path = dir / "porovnání.json";
    // SaveComparison returns no error on success.
    ASSERT_FALSE(SaveComparison(path, c));
    const ComparisonLoad load = LoadComparison(path);
    ASSERT_FALSE(load.error) << load.error->Text({});
    ASSERT_EQ(load.comparison.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Reference& x = c.references()[i];
        const Reference& y = load.comparison.references()[i];
        EXPECT_EQ(y.name, x.name);
        EXPECT_EQ(y.recording, x.recording);
        EXPECT_EQ(y.stretchFrom, x.stretchFrom);
        EXPECT_EQ(y.stretchTo, x.stretchTo);
        EXPECT_EQ(y.vehicle.mass, x.vehicle.mass);
        EXPECT_EQ(y.vehicle.temperature, x.vehicle.temperature);
        EXPECT_EQ(y.vehicle.rim, x.vehicle.rim);
        EXPECT_EQ(y.vehicle.unit, x.vehicle.unit);
        EXPECT_EQ(y.correction, x.correction);
        EXPECT_EQ(y.rpm, x.rpm);  // floats come back bit for bit
        EXPECT_EQ(y.power, x.power);
        EXPECT_EQ(y.torque, x.torque);
        EXPECT_EQ(y.maxPower, x.maxPower);
        EXPECT_EQ(y.maxTorque, x.maxTorque);
        EXPECT_EQ(y.shown, x.shown);
        EXPECT_EQ(y.colour, x.colour);
    }
    // Small: shortest float texts, not seventeen digits each.
    EXPECT_EQ(ComparisonJson(c).find("0000000"), std::string::npos);
}

// A missing folder makes the write fail; the error must name the file, and no file may be created.
TEST(ComparisonFile, AFailedWriteReportsTheFileAndLeavesNoFile) {
    TempDir dir;
    Comparison c;
    c.Add(Small("a"));
    const auto missingFolder = dir / "none" / "c.json";
    const auto error = SaveComparison(missingFolder, c);
    ASSERT_TRUE(error);
    EXPECT_NE(error->Text({}).find("c.json"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));

    // A folder in the file's place: the write fails and the folder stays a folder.
    const auto folder = dir / "taken.json";
    std::filesystem::create_directory(folder);
    // A truthy result means an error was returned.
    EXPECT_TRUE(SaveComparison(folder, c));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A valid file with one reference, as the program writes it, to break in one place per case.
nlohmann::ordered_json ValidFile() {
    Comparison c;
    c.Add(Small("a"));
    return nlohmann::ordered_json::parse(ComparisonJson(c));
}

TEST(ComparisonFile, ABadFileIsRefusedNamingTheFieldAndGivesNothing) {
    using J = nlohmann::ordered_json;
    struct Case {
        const char* what;
        std::function<std::string()> text;
        std::string expected;  // in the message
    };
    // Wraps an edit into a text maker that builds a fresh valid file, applies the edit and
    // serialises the result, so no case sees another's change.
    auto broken = [](std::function<void(J&)> edit) {
        return [edit] {
            J j = ValidFile();
            edit(j);
            return j.dump();
        };
    };
    // The cases cover text that is not JSON, the wrong kind of file, a newer version, missing and
    // mistyped fields at each level, too many references, curves of unequal length and values out
    // of range; each expected fragment names the offending field by its path.
    const std::vector<Case> cases = {
        {"not JSON", [] { return std::string("{\"format\": "); }, "obsah není platný JSON"},
        {"empty", [] { return std::string(); }, "obsah není platný JSON"},
        {"another JSON", [] { return std::string("[1, 2]"); }, "není to soubor porovnání"},
        {"newer", broken([](J& j) { j["version"] = 2; }), "novější verze programu (verze 2)"},
        {"no version", broken([](J& j) { j.erase("version"); }), "chybí údaj version"},
        {"no list", broken([](J& j) { j.erase("references"); }), "chybí údaj references"},
        {"list not a list", broken([](J& j) { j["references"] = 3; }), "chybný údaj references"},
        {"seven", broken([](J& j) {
             // Six copies added to the one reference make seven, one more than a comparison holds.
             for (int i = 0; i < 6; ++i) j["references"].push_back(j["references"][0]);
         }),
         "více než šest jízd"},
        {"no name", broken([](J& j) { j["references"][0].erase("name"); }),
         "chybí údaj references[0].name"},
        {"unknown unit", broken([](J& j) { j["references"][0]["unit"] = "W"; }),
         "chybný údaj references[0].unit"},
        {"text in a curve", broken([](J& j) { j["references"][0]["curves"]["power"][1] = "x"; }),
         "chybný údaj references[0].curves.power"},
        {"beyond any engine", broken([](J& j) { j["references"][0]["curves"]["power"][0] = 1e35; }),
         "chybný údaj references[0].curves.power"},
        {"curves apart", broken([](J& j) { j["references"][0]["curves"]["torque"].push_back(1); }),
         "chybný údaj references[0].curves.torque"},
        {"no curves", broken([](J& j) { j["references"][0].erase("curves"); }),
         "chybí údaj references[0].curves"},
        {"maximum not whole", broken([](J& j) { j["references"][0]["max_power"]["value"] = 1.5; }),
         "chybný údaj references[0].max_power.value"},
        {"shown not a flag", broken([](J& j) { j["references"][0]["shown"] = "yes"; }),
         "chybný údaj references[0].shown"},
        {"vehicle box not text", broken([](J& j) { j["references"][0]["vehicle"]["mass"] = 1; }),
         "chybný údaj references[0].vehicle.mass"},
    };
    // The error has to name both the field and the file, and nothing may be loaded partially.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ComparisonLoad load = ParseComparison(k.text(), "/tmp/x.json");
        ASSERT_TRUE(load.error);
        const std::string text = load.error->Text({});
        EXPECT_NE(text.find(k.expected), std::string::npos) << text;
        EXPECT_NE(text.find("/tmp/x.json"), std::string::npos) << text;
        EXPECT_TRUE(load.comparison.empty());
    }
    // A file that cannot be opened is reported with its file name, like a bad file.
    const ComparisonLoad missing = LoadComparison("/nonexistent/folder/c.json");
    ASSERT_TRUE(missing.error);
    EXPECT_NE(missing.error->Text({}).find("c.json"), std::string::npos);
}

// Extra fields at the top and inside a reference are ignored; the erased optional keys fall back
// to defaults.
TEST(ComparisonFile, UnknownFieldsPassAndMissingOptionalOnesTakeDefaults) {
    auto j = ValidFile();
    j["comment"] = "added by hand";
    auto& r = j["references"][0];
    r["future"] = {{"x", 1}};
    for (const char* key : {"recording", "stretch", "vehicle", "correction", "shown", "colour"})
        r.erase(key);
    j["references"].push_back(r);
    // Colour 99 has no entry, so the second reference gets the first free colour, 1, because the
    // first took 0.
    j["references"][1]["colour"] = 99;  // unknown: a free one instead
    const ComparisonLoad load = ParseComparison(j.dump(), "x.json");
    ASSERT_FALSE(load.error) << load.error->Text({});
    ASSERT_EQ(load.comparison.size(), 2u);
    const Reference& a = load.comparison.references()[0];
    EXPECT_EQ(a.name, "a");
    EXPECT_TRUE(a.shown);
    EXPECT_EQ(a.vehicle.mass, VehicleInputs{}.mass);
    EXPECT_EQ(a.colour, 0);
    EXPECT_EQ(load.comparison.references()[1].colour, 1);
}

// Builds analyse's JSON output with a "PS" unit and a fractional rpm, to check the reading of
// units, float curves and the name.
TEST(AnalyseReference, ReadsTheCurvesMaximaAndInputsOfAnAnalyseOutput) {
    const nlohmann::ordered_json analyse = {
        {"recording", {{"path", "/runs/third.wav"}, {"dig", false}}},
        {"stretch", {{"from", 1.25}, {"to", 7.5}}},
        {"power",
         {{"unit", "PS"},
          {"max_power", 120},
          {"max_power_rpm", 5600},
          {"max_torque", 210},
          {"max_torque_rpm", 4100},
          {"rpm", {3000, 4000.5, 5000}},
          {"power", {60, 90.25, 120}},
          {"torque", {190, 210, 200}},
          {"stopped", nullptr}}},
        {"correction", {{"standard", "ISO 1585"}}},
        {"vehicle", {{"mass", "1111"}}},
    };
    const ReferenceLoad load = ParseAnalyseReference(analyse.dump(), "third.json");
    ASSERT_FALSE(load.error) << load.error->Text({});
    const Reference& r = load.reference;
    // The name comes from the JSON file's stem, not from the recording path.
    EXPECT_EQ(r.name, "third");  // the JSON file's name
    EXPECT_EQ(r.recording, "/runs/third.wav");
    EXPECT_EQ(r.stretchFrom, 1.25);
    EXPECT_EQ(r.stretchTo, 7.5);
    // "PS" maps to vehicle unit 2.
    EXPECT_EQ(r.vehicle.unit, 2);
    EXPECT_EQ(r.vehicle.mass, "1111");
    EXPECT_EQ(r.correction, "ISO 1585");
    EXPECT_EQ(r.rpm, (std::vector<float>{3000, 4000.5f, 5000}));
    EXPECT_EQ(r.power, (std::vector<float>{60, 90.25f, 120}));
    EXPECT_EQ(r.maxPower, (CurveMaximum{120, 5600}));
    EXPECT_EQ(r.maxTorque, (CurveMaximum{210, 4100}));

    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    auto without = [&](const char* key) {
        auto j = analyse;
        j["power"].erase(key);
        return j.dump();
    };
    // A comparison file has no power object, so it is refused as not being analyse output; missing
    // keys are named by their dotted path under power.
    const std::vector<Case> bad = {
        {"a comparison file", "{\"format\":\"torqvista-comparison\"}", "chybí údaj power"},
        {"no curves", without("rpm"), "chybí údaj power.rpm"},
        {"no maximum", without("max_torque"), "chybí údaj power.max_torque"},
        {"no unit", without("unit"), "chybí údaj power.unit"},
        {"not JSON", "max power 120 kW", "obsah není platný JSON"},
    };
    for (const Case& k : bad) {
        SCOPED_TRACE(k.what);
        const ReferenceLoad failed = ParseAnalyseReference(k.text, "third.json");
        ASSERT_TRUE(failed.error);
        EXPECT_NE(failed.error->Text({}).find(k.expected), std::string::npos)
            << failed.error->Text({});
    }
}

}  // namespace
}  // namespace torqvista
