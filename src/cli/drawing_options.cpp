#include "cli/drawing_options.h"

#include <algorithm>
#include <cctype>

#include "base/output_paths.h"

namespace torqvista::cli {
namespace {

// The chart is saved by its extension, in any case (the drawing module's SaveChartImage): the
// option is checked here, without opening the module.
bool IsChartImageName(const std::string& name) {
    std::string ext = PathFromUtf8(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext == ".bmp" || ext == ".png";
}

}  // namespace

void AddDrawingOptions(CLI::App* cmd, DrawingOptions& options) {
    cmd->add_option("--chart", options.chart,
                    "Draw the small power chart as the window does and save it as FILE "
                    "(.bmp or .png)")
        ->check(CLI::Validator(
            [](const std::string& name) -> std::string {
                if (IsChartImageName(name)) return {};
                return "the chart file must end in .bmp or .png";
            },
            "FILE.bmp|FILE.png"));
    cmd->add_option("--lang", options.lang, "Language of the drawn texts and of the messages")
        ->check(CLI::IsMember({"CZ", "EN", "SK"}))
        ->capture_default_str();
}

}  // namespace torqvista::cli
