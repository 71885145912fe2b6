// torqvista-cli compare A.json B.json …: the results of up to six analyses (analyse --json) laid
// over one another as the window's comparison does: the maxima table on standard output, the
// chart of every run (--chart) and a page with the chart and the table (--report).

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/output_paths.h"
#include "cli/commands.h"
#include "cli/drawing_options.h"
#include "cli/tool_modules.h"
#include "comparison/comparison.h"
#include "power/power_computation.h"
#include "translation/trans.h"

namespace torqvista::cli {
namespace {

struct CompareOptions {
    std::vector<std::string> inputs;
    DrawingOptions drawing;
    std::string report;
    // The unit is empty when --unit was not given; otherwise the IsMember check keeps it to kW, HP
    // or PS.
    std::string unit;  // empty: the first run's
};

// Formats a difference to the base run: 5 gives " (+5)", -3 gives " (-3)", 0 gives " (+0)", and no
// value gives an empty string.
std::string Signed(std::optional<int> difference) {
    if (!difference) return {};
    return std::string(" (") + (*difference >= 0 ? "+" : "") + std::to_string(*difference) + ")";
}

// One line per row, with power in the unit's name and torque always in Nm, each followed by its
// signed difference.
std::string TableText(const std::vector<MaximaRow>& rows, int unit) {
    std::ostringstream out;
    for (const MaximaRow& row : rows) {
        out << row.name << ": max power " << row.maxPower.value << ' ' << PowerUnitName(unit)
            << " at " << row.maxPower.rpm << " rpm" << Signed(row.powerDifference)
            << ", max torque " << row.maxTorque.value << " Nm at " << row.maxTorque.rpm << " rpm"
            << Signed(row.torqueDifference) << '\n';
    }
    return out.str();
}

int RunCompare(const CompareOptions& o) {
    // The six-run limit is checked here, in the callback, rather than by an option check; the
    // ValidationError is thrown out of the callback.
    if (o.inputs.size() > kMaxReferences)
        throw CLI::ValidationError("FILES", "at most six runs can be compared");
    // The report's chart is the --chart file, or one beside the report.
    const std::string reportChart =
        o.report.empty() ? std::string() : (o.drawing.any() ? o.drawing.chart : o.report + ".png");
    // Every file that will be written is gathered, including a report chart beside the report, so
    // none can overwrite an input or another output. Example: --report out.html without --chart
    // adds out.html.png.
    std::vector<std::filesystem::path> inputs, outputs;
    for (const auto& name : o.inputs) inputs.push_back(PathFromUtf8(name));
    if (o.drawing.any()) outputs.push_back(PathFromUtf8(o.drawing.chart));
    if (!o.report.empty()) {
        outputs.push_back(PathFromUtf8(o.report));
        if (!o.drawing.any()) outputs.push_back(PathFromUtf8(reportChart));
    }
    if (const auto clash = RefuseClashingOutputs(inputs, outputs)) {
        std::cerr << *clash << '\n';
        return kExitUsage;
    }
    // Error texts and the drawing use the language given by the drawing options' lang.
    Trans messages(ProgramFolder());
    messages.Language = o.drawing.lang;
    const TextTranslator translate = Translator(messages);
    // Outputs are checked before any input is loaded, so an unwritable output ends with status 3
    // without reading anything.
    if (const auto unwritable = RefuseUnwritableOutputs(outputs)) {
        std::cerr << unwritable->Text(translate) << '\n';
        return kExitFile;
    }

    Comparison comparison;
    for (const auto& name : o.inputs) {
        ReferenceLoad load = LoadAnalyseReference(PathFromUtf8(name));
        if (load.error) {
            // The message names the file; one that cannot be read is a file error, one that is
            // no analysis a refusal.
            std::cerr << load.error->Text(translate) << '\n';
            return load.unreadable ? kExitFile : kExitRejected;
        }
        // References are added in command-line order; the help names the first file as the base
        // the differences refer to.
        comparison.Add(std::move(load.reference));
    }
    // FILES is required, so at least one reference exists here. A --unit overrides the first run's
    // unit with the codes 0 (kW), 1 (HP) or 2 (PS).
    int unit = comparison.references().front().vehicle.unit;
    if (o.unit == "kW") unit = 0;
    if (o.unit == "HP") unit = 1;
    if (o.unit == "PS") unit = 2;
    const std::vector<MaximaRow> rows = comparison.MaximaTable(unit);

    int status = kExitOk;
    // A failed table write sets status 3 but does not stop the chart and report below.
    if (const auto error = WriteStandardOutput(TableText(rows, unit))) {
        std::cerr << *error << '\n';
        status = kExitFile;
    }
    // Without --chart or --report the drawing module is never opened, so its absence cannot fail a
    // table-only run.
    if (!o.drawing.any() && o.report.empty()) return status;

    std::string error;
    // A missing drawing module gives status 4, even after the table was printed.
    const DrawingModule* module = OpenDrawingModule(error);
    if (module == nullptr) {
        std::cerr << "torqvista-cli: " << error << '\n';
        return kExitFailure;
    }
    const auto drawn = module->start(ProgramFolder());
    // The comparison is drawn once; the chart file and the report both use this drawing.
    drawn->DrawComparison(comparison.ShownCurves(unit), o.drawing.lang);
    if (o.drawing.any() && drawn->WriteChart(o.drawing) != kExitOk) status = kExitFile;
    // The report gets the chart path worked out above and the same rows printed as the table, so
    // page and standard output agree.
    if (!o.report.empty() &&
        drawn->WriteComparisonReport(o.report, reportChart, rows, PowerUnitName(unit)) != kExitOk)
        status = kExitFile;
    return status;
}

}  // namespace

void AddCompareCommand(CLI::App& app, int& exitCode) {
    // Shared with the callback so the parsed options outlive this function.
    auto o = std::make_shared<CompareOptions>();
    CLI::App* cmd = app.add_subcommand(
        "compare",
        "Compare up to six runs from their analyse --json outputs: the maxima table, "
        "and the chart with every run drawn over the others");
    cmd->add_option("FILES", o->inputs, "analyse --json outputs, the first one the base")
        ->required()
        ->check(CLI::Validator(RefuseEmptyFileName, "FILE"));
    AddDrawingOptions(cmd, o->drawing);
    cmd->add_option("--report", o->report,
                    "Write a page with the chart and the maxima table to FILE (HTML); its chart "
                    "is the --chart file, or FILE.png")
        ->check(CLI::Validator(RefuseEmptyFileName, "FILE"));
    cmd->add_option("--unit", o->unit, "Power unit of the chart and table (default: the first's)")
        ->check(CLI::IsMember({"kW", "HP", "PS"}));
    cmd->footer(
        "Standard output lists each run's maxima and the differences to the first run.\n"
        "Exit status: 0 done; 1 a file is not an analyse output (the message names the file "
        "and the field); 2 wrong usage (more than six files among them); 3 a file could not be "
        "read or written; 4 the drawing could not be started.");
    cmd->callback([o, &exitCode] { exitCode = RunCompare(*o); });
}

}  // namespace torqvista::cli
