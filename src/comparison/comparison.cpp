/*
 * Keeps the list of references shown side by side, each a set of rpm, power and torque curves with
 * its maxima, vehicle inputs and power unit, and reads and writes that list as JSON. Comparison
 * edits the list by index, settles colours as references are added, and derives the maxima table
 * and the drawn curves in a requested unit. ParseComparison and ParseAnalyseReference read through
 * Reader, which throws a Refusal carrying the dotted path of the offending field. One catch in
 * each parser turns it into a FileError naming the file and leaves an empty result. LoadFile adds
 * the reading of the file itself.
 */
#include "comparison/comparison.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/colors.h"
#include "base/file_io.h"
#include "base/numbers.h"
#include "base/output_paths.h"

namespace torqvista {
namespace {

using json = nlohmann::ordered_json;

// ParseComparison refuses a file whose version is above this one and reads lower versions with the
// same code.
constexpr int kFormatVersion = 1;
constexpr std::string_view kFormatName = "torqvista-comparison";

// Far beyond any engine, and small enough that the unit's conversion stays a float.
constexpr double kLargestCurveValue = 1.0e30;

// A float as its shortest decimal text, so that the file holds 123.4 and not 123.40000152587891.
json FloatValue(float value) {
    // A whole value below 9e15 is written as an integer, so 1200.0f becomes 1200. The bound keeps
    // the cast within the range of int64.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15f)
        return static_cast<std::int64_t>(value);
    char text[32];
    // to_chars on a float gives the shortest text that reads back as the same float. Parsing that
    // text gives the double nearest to it, which dump writes back as the same short text.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return json::parse(std::string_view(text, static_cast<std::size_t>(end - text)));
}

json FloatArray(const std::vector<float>& values) {
    json array = json::array();
    for (float v : values) array.push_back(FloatValue(v));
    return array;
}

const char* UnitText(int unit) {
    const char* name = PowerUnitName(unit);
    // An empty name falls back to "kW", the text written for the unit then.
    return *name != '\0' ? name : "kW";
}

std::optional<int> UnitFromText(const std::string& text) {
    // Only units 0 to 2 are tried, so any other name is refused by Reader::Unit.
    for (int unit = 0; unit < 3; ++unit)
        if (text == PowerUnitName(unit)) return unit;
    return std::nullopt;
}

std::string FileStem(const std::string& path) { return PathFromUtf8(path).stem().string(); }

// A refusal while reading: carries the reason up to the one place that names the file.
struct Refusal {
    // reason is a message key and must outlive the Refusal, as the kComparison constants do. value
    // is the text put into the message, usually the field's path.
    std::string_view reason;
    std::string value;
};

// Reads fields by their dotted path, so that a refusal names the field as the file has it.
class Reader {
  public:
    // node_ is a reference, so the json a Reader reads must outlive it. Every Reader here lives
    // inside the parse that owns its root.
    Reader(const json& node, std::string path) : node_(node), path_(std::move(path)) {}

    // The top-level reader has an empty path, so its fields are named bare, such as "version".
    // Within references[2], the field is named "references[2].curves.rpm".
    std::string Where(const std::string& key) const {
        return path_.empty() ? key : path_ + "." + key;
    }
    bool Has(const std::string& key) const { return node_.contains(key); }
    Reader Object(const std::string& key) const {
        const json& child = Required(key);
        if (!child.is_object()) throw Refusal{kComparisonBadField, Where(key)};
        return Reader(child, Where(key));
    }
    const json& Required(const std::string& key) const {
        if (!node_.contains(key)) throw Refusal{kComparisonMissingField, Where(key)};
        return node_.at(key);
    }
    std::string String(const std::string& key) const {
        const json& v = Required(key);
        if (!v.is_string()) throw Refusal{kComparisonBadField, Where(key)};
        return v.get<std::string>();
    }
    // Only a missing field takes the fallback; a present one of the wrong type is still refused.
    std::string String(const std::string& key, std::string fallback) const {
        return Has(key) ? String(key) : fallback;
    }
    double Number(const std::string& key) const {
        const json& v = Required(key);
        if (!v.is_number()) throw Refusal{kComparisonBadField, Where(key)};
        const double d = v.get<double>();
        if (!std::isfinite(d)) throw Refusal{kComparisonBadField, Where(key)};
        return d;
    }
    double Number(const std::string& key, double fallback) const {
        return Has(key) ? Number(key) : fallback;
    }
    // A whole number within the 16 bits the maxima have.
    int Whole(const std::string& key) const {
        const double d = Number(key);
        // 1500.0 passes as 1500, while 1500.5 or 40000 is refused.
        if (d != std::trunc(d) || std::fabs(d) > 32767)
            throw Refusal{kComparisonBadField, Where(key)};
        return static_cast<int>(d);
    }
    bool Flag(const std::string& key, bool fallback) const {
        if (!Has(key)) return fallback;
        const json& v = node_.at(key);
        if (!v.is_boolean()) throw Refusal{kComparisonBadField, Where(key)};
        return v.get<bool>();
    }
    std::vector<float> Floats(const std::string& key) const {
        const json& v = Required(key);
        if (!v.is_array()) throw Refusal{kComparisonBadField, Where(key)};
        std::vector<float> out;
        out.reserve(v.size());
        // A single bad item refuses the whole array, and the refusal names the array rather than
        // the item's index.
        for (const json& item : v) {
            if (!item.is_number()) throw Refusal{kComparisonBadField, Where(key)};
            const double d = item.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > kLargestCurveValue)
                throw Refusal{kComparisonBadField, Where(key)};
            out.push_back(static_cast<float>(d));
        }
        return out;
    }
    int Unit(const std::string& key) const {
        const auto unit = UnitFromText(String(key));
        if (!unit) throw Refusal{kComparisonBadField, Where(key)};
        return *unit;
    }

  private:
    const json& node_;
    std::string path_;
};

// The curves must pair up point by point.
void ReadCurves(const Reader& r, const std::string& rpmKey, const std::string& powerKey,
                const std::string& torqueKey, Reference& ref) {
    ref.rpm = r.Floats(rpmKey);
    ref.power = r.Floats(powerKey);
    ref.torque = r.Floats(torqueKey);
    // The lengths are compared only after all three arrays are read, so a bad item is reported
    // before a length mismatch.
    if (ref.power.size() != ref.rpm.size()) throw Refusal{kComparisonBadField, r.Where(powerKey)};
    if (ref.torque.size() != ref.rpm.size()) throw Refusal{kComparisonBadField, r.Where(torqueKey)};
}

json VehicleJson(const VehicleInputs& v) {
    return {{"final_drive", v.finalDrive},
            {"gear", v.gear},
            {"rim", v.rim},
            {"tyre_width", v.tyreWidth},
            {"tyre_profile", v.tyreProfile},
            {"mass", v.mass},
            {"area", v.area},
            {"cd", v.cd},
            {"losses", v.losses},
            {"temperature", v.temperature},
            {"pressure", v.pressure},
            {"altitude", v.altitude}};
}

// Each box's text; one left out keeps the box's default.
VehicleInputs ReadVehicle(const Reader& r, int unit) {
    // Starts from VehicleInputs' defaults. The unit comes from the reference, not from the vehicle
    // object.
    VehicleInputs v;
    v.unit = unit;
    std::pair<const char*, std::string*> fields[] = {{"final_drive", &v.finalDrive},
                                                     {"gear", &v.gear},
                                                     {"rim", &v.rim},
                                                     {"tyre_width", &v.tyreWidth},
                                                     {"tyre_profile", &v.tyreProfile},
                                                     {"mass", &v.mass},
                                                     {"area", &v.area},
                                                     {"cd", &v.cd},
                                                     {"losses", &v.losses},
                                                     {"temperature", &v.temperature},
                                                     {"pressure", &v.pressure},
                                                     {"altitude", &v.altitude}};
    // A field that is present but not a string, such as the number 3.9, is refused rather than
    // converted.
    for (auto& [key, value] : fields) *value = r.String(key, *value);
    return v;
}

CurveMaximum ReadMaximum(const Reader& r, const std::string& key) {
    const Reader m = r.Object(key);
    return {m.Whole("value"), m.Whole("rpm")};
}

json MaximumJson(const CurveMaximum& m) { return {{"value", m.value}, {"rpm", m.rpm}}; }

json ParseJson(const std::string& text) {
    // Parsing without exceptions yields a discarded value on bad text, which is checked next.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) throw Refusal{kComparisonNotJson, {}};
    return root;
}

FileError ReadError(const std::string& fileName, const Refusal& refusal) {
    return FileError(kCannotReadFile, fileName,
                     MessageText{std::string(refusal.reason), {refusal.value}});
}

// Returns the lowest colour index no reference uses, or 0 when all are in use, so colours can then
// repeat.
int FreeColour(const std::vector<Reference>& refs) {
    const int count = static_cast<int>(ReferenceColours().size());
    for (int c = 0; c < count; ++c) {
        if (std::none_of(refs.begin(), refs.end(),
                         [c](const Reference& r) { return r.colour == c; }))
            return c;
    }
    return 0;
}

template <typename Parse>
auto LoadFile(const std::filesystem::path& path, Parse parse) {
    const ReadResult read = ReadWholeFile(path);
    const std::string name = path.string();
    if (!read.ok()) {
        // decltype names the parser's result type, ComparisonLoad or ReferenceLoad, without
        // calling the parser. That type needs error and unreadable fields. unreadable is set only
        // here, which tells a failed read apart from refused content.
        decltype(parse(std::string(), name)) failed;
        failed.error = read.error;
        failed.unreadable = true;
        return failed;
    }
    return parse(std::string(read.bytes.begin(), read.bytes.end()), name);
}

}  // namespace

const std::vector<std::uint32_t>& ReferenceColours() {
    static const std::vector<std::uint32_t> colours = {
        Rgb(230, 159, 0),    // orange
        Rgb(86, 180, 233),   // sky blue
        Rgb(0, 158, 115),    // bluish green
        Rgb(0, 114, 178),    // blue
        Rgb(204, 121, 167),  // reddish purple
        Rgb(240, 228, 66),   // yellow
    };
    return colours;
}

double ConvertPower(double value, int fromUnit, int toUnit) {
    // Equal units return the value untouched, so the division and multiplication add no rounding.
    if (fromUnit == toUnit) return value;
    return value / PowerUnitFactor(fromUnit) * PowerUnitFactor(toUnit);
}

Reference ReferenceFromState(const WorkingState& state, const VehicleInputs& vehicle,
                             double stretchFrom, double stretchTo, const std::string& correction) {
    Reference r;
    r.name = FileStem(state.RecordingPath);
    r.recording = state.RecordingPath;
    r.stretchFrom = stretchFrom;
    r.stretchTo = stretchTo;
    r.vehicle = vehicle;
    // A unit outside 0 to 2 is stored as 0, since the unit text in the file knows only those
    // three.
    if (r.vehicle.unit < 0 || r.vehicle.unit > 2) r.vehicle.unit = 0;
    r.correction = correction;
    // The curves are cut to the shortest of the three, so rpm, power and torque pair up point by
    // point, as ReadCurves demands when loading.
    const std::size_t n =
        std::min({state.PowerCurveRpm.size(), state.PowerCurve.size(), state.TorqueCurve.size()});
    r.rpm.assign(state.PowerCurveRpm.begin(), state.PowerCurveRpm.begin() + n);
    r.power.assign(state.PowerCurve.begin(), state.PowerCurve.begin() + n);
    r.torque.assign(state.TorqueCurve.begin(), state.TorqueCurve.begin() + n);
    r.maxPower = {state.MaxPower, state.MaxPowerRpm};
    r.maxTorque = {state.MaxTorque, state.MaxTorqueRpm};
    return r;
}

bool Comparison::AnyShown() const {
    return std::any_of(references_.begin(), references_.end(),
                       [](const Reference& r) { return r.shown; });
}

std::optional<std::string> Comparison::Add(Reference reference) {
    // A full list refuses the reference and returns the message key; nullopt means it was added.
    if (references_.size() >= kMaxReferences) return std::string(kComparisonFull);
    const int count = static_cast<int>(ReferenceColours().size());
    const bool taken = std::any_of(references_.begin(), references_.end(), [&](const Reference& r) {
        return r.colour == reference.colour;
    });
    // With colours 0 and 1 taken, a reference asking for 1 gets 2. One asking for -1 or 7 also
    // gets the first free colour.
    if (reference.colour < 0 || reference.colour >= count || taken)
        reference.colour = FreeColour(references_);
    references_.push_back(std::move(reference));
    return std::nullopt;
}

bool Comparison::Rename(std::size_t index, const std::string& name) {
    if (index >= references_.size()) return false;
    references_[index].name = name;
    return true;
}

bool Comparison::SetShown(std::size_t index, bool shown) {
    if (index >= references_.size()) return false;
    references_[index].shown = shown;
    return true;
}

bool Comparison::Remove(std::size_t index) {
    if (index >= references_.size()) return false;
    // Later references move down one index, so any index a caller holds past this one now points
    // one further.
    references_.erase(references_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool Comparison::MoveUp(std::size_t index) {
    if (index == 0 || index >= references_.size()) return false;
    std::swap(references_[index - 1], references_[index]);
    return true;
}

bool Comparison::MoveDown(std::size_t index) {
    // index + 1 >= size covers the last element, any index past the end, and an empty list.
    if (index + 1 >= references_.size()) return false;
    std::swap(references_[index], references_[index + 1]);
    return true;
}

std::string Comparison::UnusedName(const std::string& name) const {
    auto taken = [this](const std::string& candidate) {
        return std::any_of(references_.begin(), references_.end(),
                           [&](const Reference& r) { return r.name == candidate; });
    };
    if (!taken(name)) return name;
    // Tries "Run (2)", "Run (3)" and so on until a name is unused. The list is finite, so the loop
    // ends.
    for (std::size_t n = 2;; ++n) {
        const std::string candidate = name + " (" + std::to_string(n) + ")";
        if (!taken(candidate)) return candidate;
    }
}

std::vector<MaximaRow> Comparison::MaximaTable(int unit, bool shownOnly) const {
    std::vector<MaximaRow> rows;
    for (const Reference& r : references_) {
        if (shownOnly && !r.shown) continue;
        MaximaRow row;
        row.name = r.name;
        row.shown = r.shown;
        // Power is converted to the requested unit and rounded half to even, so 150.5 becomes 150
        // and 151.5 becomes 152. Torque is copied as it is.
        row.maxPower = {
            static_cast<int>(RoundHalfEven(ConvertPower(r.maxPower.value, r.vehicle.unit, unit))),
            r.maxPower.rpm};
        row.maxTorque = r.maxTorque;
        // Differences are taken against the first row kept, so with shownOnly the first shown
        // reference is the base. Maxima of 150 then 162 give 12 for the second row, and the first
        // row keeps MaximaRow's defaults.
        if (!rows.empty()) {
            row.powerDifference = row.maxPower.value - rows.front().maxPower.value;
            row.torqueDifference = row.maxTorque.value - rows.front().maxTorque.value;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DrawnCurveSet> Comparison::ShownCurves(int unit) const {
    std::vector<DrawnCurveSet> sets;
    for (const Reference& r : references_) {
        if (!r.shown) continue;
        DrawnCurveSet set;
        set.name = r.name;
        // The modulo keeps the index within the palette for any stored colour.
        set.colour =
            ReferenceColours()[static_cast<std::size_t>(r.colour) % ReferenceColours().size()];
        set.rpm = r.rpm;
        set.torque = r.torque;
        set.power = r.power;
        // Only the power curve depends on the unit; rpm and torque are copied unchanged.
        if (r.vehicle.unit != unit) {
            for (float& p : set.power)
                p = static_cast<float>(ConvertPower(p, r.vehicle.unit, unit));
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

std::string ComparisonJson(const Comparison& comparison) {
    json refs = json::array();
    for (const Reference& r : comparison.references()) {
        refs.push_back({{"name", r.name},
                        {"recording", r.recording},
                        {"stretch", {{"from", r.stretchFrom}, {"to", r.stretchTo}}},
                        {"vehicle", VehicleJson(r.vehicle)},
                        {"unit", UnitText(r.vehicle.unit)},
                        {"correction", r.correction},
                        {"shown", r.shown},
                        {"colour", r.colour},
                        {"max_power", MaximumJson(r.maxPower)},
                        {"max_torque", MaximumJson(r.maxTorque)},
                        {"curves",
                         {{"rpm", FloatArray(r.rpm)},
                          {"power", FloatArray(r.power)},
                          {"torque", FloatArray(r.torque)}}}});
    }
    const json root = {{"format", kFormatName}, {"version", kFormatVersion}, {"references", refs}};
    // The output is indented by one space per level. The replace handler puts U+FFFD in place of
    // invalid UTF-8 in names or paths instead of throwing.
    return root.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<FileError> SaveComparison(const std::filesystem::path& path,
                                        const Comparison& comparison) {
    return WriteFileAtomically(path, ComparisonJson(comparison));
}

ComparisonLoad ParseComparison(const std::string& text, const std::string& fileName) {
    ComparisonLoad load;
    try {
        const json root = ParseJson(text);
        // The format is checked before any other field, so JSON of another kind is reported as not
        // a comparison file rather than as a missing field.
        if (!root.is_object() || !root.contains("format") || root["format"] != kFormatName)
            throw Refusal{kNotComparisonFile, {}};
        const Reader top(root, "");
        const double version = top.Number("version");
        // Only a higher version is refused. %g writes 2 as "2" and 1.5 as "1.5" for the message.
        if (version > kFormatVersion) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", version);
            throw Refusal{kComparisonNewerVersion, text};
        }
        const json& list = top.Required("references");
        if (!list.is_array()) throw Refusal{kComparisonBadField, "references"};
        // Checking the count here means Add below cannot refuse a reference because the list is
        // full.
        if (list.size() > kMaxReferences) throw Refusal{kComparisonTooMany, {}};
        std::vector<Reference> refs;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "references[" + std::to_string(i) + "]";
            if (!list[i].is_object()) throw Refusal{kComparisonBadField, where};
            const Reader r(list[i], where);
            Reference ref;
            ref.name = r.String("name");
            ref.recording = r.String("recording", "");
            if (r.Has("stretch")) {
                const Reader s = r.Object("stretch");
                ref.stretchFrom = s.Number("from", 0);
                ref.stretchTo = s.Number("to", 0);
            }
            const int unit = r.Unit("unit");
            // Without a vehicle object, the box texts keep their defaults and only the unit is
            // set.
            ref.vehicle = r.Has("vehicle") ? ReadVehicle(r.Object("vehicle"), unit)
                                           : VehicleInputs{.unit = unit};
            ref.correction = r.String("correction", "");
            ref.shown = r.Flag("shown", true);
            const Reader curves = r.Object("curves");
            ReadCurves(curves, "rpm", "power", "torque", ref);
            ref.maxPower = ReadMaximum(r, "max_power");
            ref.maxTorque = ReadMaximum(r, "max_torque");
            // A colour that is not a whole number within the palette is dropped rather than
            // refused, and Add then settles the colour.
            if (r.Has("colour")) {
                const double c = r.Number("colour");
                if (c == std::trunc(c) && c >= 0 &&
                    c < static_cast<double>(ReferenceColours().size()))
                    ref.colour = static_cast<int>(c);
            }
            refs.push_back(std::move(ref));
        }
        // Add() gives a colour that is missing, unknown or taken twice a free one.
        for (Reference& ref : refs) load.comparison.Add(std::move(ref));
    } catch (const Refusal& refusal) {
        // On any refusal the references already added are dropped, so a file loads whole or not at
        // all.
        load.comparison = {};
        load.error = ReadError(fileName, refusal);
    }
    return load;
}

ComparisonLoad LoadComparison(const std::filesystem::path& path) {
    return LoadFile(path, ParseComparison);
}

ReferenceLoad ParseAnalyseReference(const std::string& text, const std::string& fileName) {
    ReferenceLoad load;
    try {
        const json root = ParseJson(text);
        // A root that is not an object is reported as a bad "power" field, the one object this
        // reader requires.
        if (!root.is_object()) throw Refusal{kComparisonBadField, "power"};
        const Reader top(root, "");
        Reference& ref = load.reference;
        if (top.Has("recording")) ref.recording = top.Object("recording").String("path", "");
        // Several analyses of one recording are told apart by the names of their files.
        ref.name = FileStem(fileName);
        if (top.Has("stretch")) {
            const Reader s = top.Object("stretch");
            ref.stretchFrom = s.Number("from", 0);
            ref.stretchTo = s.Number("to", 0);
        }
        // power is the only required object here; recording, stretch, vehicle and correction may
        // be left out.
        const Reader power = top.Object("power");
        const int unit = power.Unit("unit");
        ref.vehicle = top.Has("vehicle") ? ReadVehicle(top.Object("vehicle"), unit)
                                         : VehicleInputs{.unit = unit};
        if (top.Has("correction")) ref.correction = top.Object("correction").String("standard", "");
        ReadCurves(power, "rpm", "power", "torque", ref);
        // Maxima and their rpm go through Whole, so each must be a whole number within ±32767.
        ref.maxPower = {power.Whole("max_power"), power.Whole("max_power_rpm")};
        ref.maxTorque = {power.Whole("max_torque"), power.Whole("max_torque_rpm")};
    } catch (const Refusal& refusal) {
        load.reference = {};
        load.error = ReadError(fileName, refusal);
    }
    return load;
}

ReferenceLoad LoadAnalyseReference(const std::filesystem::path& path) {
    return LoadFile(path, ParseAnalyseReference);
}

}  // namespace torqvista
