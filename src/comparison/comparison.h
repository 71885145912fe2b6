#pragma once
// Runs kept side by side: up to six references, each a measurement's result as it stood when it
// was kept (the recording, the stretch, the vehicle's data, the unit and correction, the power
// and torque curves and their maxima), so that it draws without its recording. The window and
// the tool's compare command both work on this model; the chart plan draws what ShownCurves()
// gives.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/file_error.h"
#include "base/working_state.h"
#include "power/power_computation.h"

namespace torqvista {

inline constexpr std::size_t kMaxReferences = 6;

// The message for a seventh reference.
inline constexpr std::string_view kComparisonFull = "Porovnání pojme nejvýše šest jízd.";

// The reasons a comparison or an analyse output is refused (%1: the field or the version).
inline constexpr std::string_view kComparisonNotJson = "obsah není platný JSON";
inline constexpr std::string_view kNotComparisonFile = "není to soubor porovnání";
inline constexpr std::string_view kComparisonNewerVersion =
    "soubor je z novější verze programu (verze %1)";
inline constexpr std::string_view kComparisonMissingField = "chybí údaj %1";
inline constexpr std::string_view kComparisonBadField = "chybný údaj %1";
inline constexpr std::string_view kComparisonTooMany = "porovnání má více než šest jízd";

// A maximum as the chart's texts give it: the rounded value at an engine speed.
struct CurveMaximum {
    int value = 0;
    int rpm = 0;
    friend bool operator==(const CurveMaximum&, const CurveMaximum&) = default;
};

struct Reference {
    std::string name;        // as the legend and the comparison window show it
    std::string recording;   // the recording's path (UTF-8)
    double stretchFrom = 0;  // seconds
    double stretchTo = 0;
    VehicleInputs vehicle;   // the boxes' texts; vehicle.unit is the curves' power unit
    std::string correction;  // the correction standard's name, e.g. "SAE J1349"
    std::vector<float> rpm;
    std::vector<float> power;   // in vehicle.unit
    std::vector<float> torque;  // Nm
    CurveMaximum maxPower;
    CurveMaximum maxTorque;
    bool shown = true;
    int colour = -1;  // index into ReferenceColours(); -1: none chosen yet
};

// The references' colours, safe for colour-blind eyes and apart from the current run's red and
// green: orange, sky blue, bluish green, blue, reddish purple, yellow.
const std::vector<std::uint32_t>& ReferenceColours();

// What the charts draw of one shown reference, its power already in the chart's unit.
struct DrawnCurveSet {
    std::string name;
    std::uint32_t colour = 0;  // 0x00BBGGRR
    std::vector<float> rpm;
    std::vector<float> power;
    std::vector<float> torque;
};

// One row of the maxima table; differences are to the first reference (none for the first),
// power in the table's unit.
struct MaximaRow {
    std::string name;
    bool shown = true;
    CurveMaximum maxPower;
    CurveMaximum maxTorque;
    std::optional<int> powerDifference;
    std::optional<int> torqueDifference;
};

// The current measurement's result as a reference named after its recording's file.
Reference ReferenceFromState(const WorkingState& state, const VehicleInputs& vehicle,
                             double stretchFrom, double stretchTo, const std::string& correction);

// A power value of `fromUnit` in `toUnit` (Combo1's list positions).
double ConvertPower(double value, int fromUnit, int toUnit);

class Comparison {
  public:
    const std::vector<Reference>& references() const { return references_; }
    std::size_t size() const { return references_.size(); }
    bool empty() const { return references_.empty(); }
    // Whether any reference is shown.
    bool AnyShown() const;

    // Adds at the end. The reference keeps its colour when it is one no other has, otherwise
    // takes the first free one. A seventh is refused (kComparisonFull) and nothing changes.
    std::optional<std::string> Add(Reference reference);
    // Each returns false for an index out of range (nothing changes then).
    bool Rename(std::size_t index, const std::string& name);
    bool SetShown(std::size_t index, bool shown);
    bool Remove(std::size_t index);
    bool MoveUp(std::size_t index);
    bool MoveDown(std::size_t index);
    void Clear() { references_.clear(); }

    // `name`, or when a reference already has it, the first of "name (2)", "name (3)", … that
    // none has: runs of one recording stay apart in the legend.
    std::string UnusedName(const std::string& name) const;

    // The maxima with power in `unit`, and the differences to the first row: of every
    // reference, or of the shown ones only (what a chart shows).
    std::vector<MaximaRow> MaximaTable(int unit, bool shownOnly = false) const;
    // The shown references in order, power in `unit`.
    std::vector<DrawnCurveSet> ShownCurves(int unit) const;

  private:
    std::vector<Reference> references_;
};

// The comparison file: small, versioned JSON. Writing goes through the atomic writer, so a
// failed write leaves any old file as it was.
std::string ComparisonJson(const Comparison& comparison);
std::optional<FileError> SaveComparison(const std::filesystem::path& path,
                                        const Comparison& comparison);

// Reading: unknown fields are passed over, missing optional ones take their defaults; a missing
// or bad required field, a newer version or more than six references give an error naming the
// file and the field, and no comparison.
struct ComparisonLoad {
    Comparison comparison;
    std::optional<FileError> error;
    bool unreadable = false;  // the file itself could not be read
};
ComparisonLoad ParseComparison(const std::string& text, const std::string& fileName);
ComparisonLoad LoadComparison(const std::filesystem::path& path);

// One reference from the JSON the tool's analyse command writes (--json): named after the
// JSON file (several analyses of one recording stay apart), with the stretch, the unit, the
// correction, the vehicle's data when the file has them, and the power curves and maxima.
struct ReferenceLoad {
    Reference reference;
    std::optional<FileError> error;
    bool unreadable = false;  // the file itself could not be read
};
ReferenceLoad ParseAnalyseReference(const std::string& text, const std::string& fileName);
ReferenceLoad LoadAnalyseReference(const std::filesystem::path& path);

}  // namespace torqvista
