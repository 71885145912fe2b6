#pragma once
// The tool's parts that need large libraries live in modules of their own, opened only when a
// command or an option uses them, so that the plain commands start with the core and the C++
// runtime alone: drawing and the report (Qt) in torqvista-cli-drawing.so, reading and writing
// other sound files (libsndfile, libsoxr) in torqvista-cli-sound.so. They are looked for beside
// the tool (the build tree, or a program copied into one folder), then in the installed module
// folder (<prefix>/lib/torqvista next to <prefix>/bin).
//
// A module exports one function, kModuleEntryName: given the key of the interface the tool was
// built with, it returns its table of functions, or null when it was built for another.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/file_error.h"
#include "base/progress.h"
#include "base/working_state.h"
#include "cli/drawing_options.h"
#include "cli/report_options.h"
#include "comparison/comparison.h"
#include "convert/recording_converter.h"
#include "convert/sound_file_writer.h"
#include "power/power_computation.h"
#include "recordings/recording_writer.h"

namespace torqvista::cli {

inline constexpr char kModuleEntryName[] = "torqvista_cli_module";
using ModuleEntry = const void* (*)(const char* key);

#define TORQVISTA_CLI_MODULE_KEY_(name, major, minor, patch) \
    name " " #major "." #minor "." #patch " interface 4"
#define TORQVISTA_CLI_MODULE_KEY(name)                                                \
    TORQVISTA_CLI_MODULE_KEY_(name, TORQVISTA_VERSION_MAJOR, TORQVISTA_VERSION_MINOR, \
                              TORQVISTA_VERSION_PATCH)

// What is drawn by the window's drawing code, on one application object for every drawn output
// (a second one would not draw alike). Destroying it ends the application object.
class DrawnOutputs {
  public:
    virtual ~DrawnOutputs() = default;
    // Draws the small power chart once by the window's power update and returns the power
    // computation it ran.
    virtual PowerResult Draw(WorkingState& state, const std::string& lang,
                             const VehicleInputs& vehicle, char decimalSeparator,
                             std::optional<double> correctionFactor,
                             const std::string& correctionLabel) = 0;
    // Write the drawn chart and the report the options ask for. Each returns kExitOk, or
    // kExitFile with the message on stderr in the drawn texts' language.
    virtual int WriteChart(const DrawingOptions& options) = 0;
    virtual int WriteReport(const ReportOptions& options, WorkingState& state,
                            const VehicleInputs& vehicle, char decimalSeparator,
                            const std::string& correctionLabel) = 0;
    // Draws the small power chart of the references alone (the compare command), its texts in
    // `lang`; WriteChart then writes it.
    virtual void DrawComparison(const std::vector<DrawnCurveSet>& references,
                                const std::string& lang) = 0;
    // Writes the drawn comparison chart to `chartPath` and the page that shows it with the
    // maxima table to `reportPath`. kExitOk, or kExitFile with the message on stderr.
    virtual int WriteComparisonReport(const std::string& reportPath, const std::string& chartPath,
                                      const std::vector<MaximaRow>& rows,
                                      const std::string& unitText) = 0;
};

struct DrawingModule {
    // Starts the application object, on the offscreen platform unless another is asked for,
    // with the translation files of `programFolder`.
    std::unique_ptr<DrawnOutputs> (*start)(const std::string& programFolder);
};
inline constexpr char kDrawingModuleFile[] = "torqvista-cli-drawing.so";
inline constexpr char kDrawingModuleKey[] = TORQVISTA_CLI_MODULE_KEY("drawing");

struct SoundModule {
    ConvertResult (*convert)(const std::filesystem::path& input,
                             const std::filesystem::path& output, const ConvertOptions& options,
                             const ProgressCallback& progress);
    std::optional<std::string> (*encode)(std::span<const double> samples, int rate, int channels,
                                         SoundSampleFormat format, SoundContainer container,
                                         std::string& bytes);
};
inline constexpr char kSoundModuleFile[] = "torqvista-cli-sound.so";
inline constexpr char kSoundModuleKey[] = TORQVISTA_CLI_MODULE_KEY("sound");

// An input of the sound server: its id, then its description.
struct AudioInput {
    std::string id;
    std::string description;
};

struct AudioModule {
    using DataFunction = std::function<void(std::span<const std::uint8_t> data)>;
    // The inputs of the sound server; none without a server.
    std::vector<AudioInput> (*list)();
    // Records from the input `device` (empty: the first) in `format` until `tick`, called on this
    // thread every 50 ms, returns false. `data` receives the sample data on the input's thread.
    // The message when the input cannot start (nothing started then) or stopped by itself, for
    // the tool to translate.
    std::optional<MessageText> (*record)(const std::string& device, const RecordingFormat& format,
                                         const DataFunction& data,
                                         const std::function<bool()>& tick);
};
inline constexpr char kAudioModuleFile[] = "torqvista-cli-audio.so";
inline constexpr char kAudioModuleKey[] = TORQVISTA_CLI_MODULE_KEY("audio");

// The modules, opened once and kept for the rest of the run; null with the reason in `error`
// when a module cannot be found or opened or is not this tool's.
const DrawingModule* OpenDrawingModule(std::string& error);
const SoundModule* OpenSoundModule(std::string& error);
const AudioModule* OpenAudioModule(std::string& error);

// The tool's own folder; empty when it cannot be told.
std::filesystem::path ToolFolder();

// The folder of the translation files, with a trailing separator: beside the tool, or the
// installed program's data folder.
std::string ProgramFolder();

}  // namespace torqvista::cli
