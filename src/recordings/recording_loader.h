#pragma once
// Opening a recording: the header check, the raw file bytes and the sample buffer the analysis
// reads (8-bit unsigned mono at 44100 Hz behind a copy of the 44-byte header). Pure functions:
// the window shows the message and applies an accepted result to the working state.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_error.h"
#include "base/progress.h"
#include "base/working_state.h"

namespace torqvista {

inline constexpr std::size_t kRecordingHeaderSize = 44;

// The shown texts of a rejected header; they are not translated.
inline constexpr std::string_view kDigRejectedMessage =
    "Neplatný vstupní vzorek. Soubor DIG nemá správný formát";
inline constexpr std::string_view kWavRejectedMessage =
    "Nahrávka musí být 8bitů nebo 16bitů s frekvencí 22050Hz nebo 44100Hz nekompresovaná";

// Shown, translated, after a recording whose header lengths were never completed is opened.
inline constexpr std::string_view kCompletedRecordingMessage =
    "Nahrávka nebyla řádně ukončena. Její délka byla doplněna až do konce souboru.";

// The header fields the check uses, little-endian signed. Bytes beyond a short file read as 0.
struct RecordingHeader {
    std::int16_t FormatTag = 0;
    std::int16_t ChannelCount = 0;
    std::int32_t SampleRate = 0;
    std::int16_t BitsPerSample = 0;
};

RecordingHeader ReadRecordingHeader(std::span<const std::uint8_t> fileBytes);

// PCM, 1 or 2 channels, 22050 or 44100 Hz, 8 or 16 bits.
bool IsAcceptedHeader(const RecordingHeader& header);

// The rejection text for a path: the DIG text when its last three characters are exactly "dig"
// (lower case only), the recording text otherwise.
std::string_view RejectionMessage(std::string_view pathUtf8);

// Whether the header of a WAV file holding more than its header leaves its lengths open: the RIFF
// or the data length (at offset 4, and at 40 behind "data" at 36) is 0 or 0xFFFFFFFF, as a
// recording that was stopped before it could write them leaves them. The samples are read to the
// end of the file in any case; such a recording (not a DIG file) is reported as completed.
bool LengthsLeftOpen(std::span<const std::uint8_t> header, std::uint64_t fileLength);

// Upper index N of the sample buffer for a file of `fileLength` bytes with an accepted header.
// Never below 44, so the buffer always holds a whole header and at least one trailing 0, even
// for a file shorter than the header.
std::size_t SampleBufferUpperIndex(std::uint64_t fileLength, const RecordingHeader& header);

// Builds the sample buffer from the file's bytes (without the appended 0): the header, then the
// first channel of every complete frame as an offset-128 byte (each twice at 22050 Hz), then
// zeros up to N. The header must be accepted. Progress is (file offset, file length), reported
// every 65536 frames and at the end of a conversion; an 8-bit mono 44100 Hz file is copied
// without any report, as nothing needs converting.
std::vector<std::uint8_t> BuildSampleBuffer(std::span<const std::uint8_t> fileBytes,
                                            const RecordingHeader& header,
                                            const ProgressCallback& progress = {});

// Converts `frames` whole frames of sample data in an accepted header's format into sample
// buffer bytes at `out`, as a load converts them: the first channel as an offset-128 byte, twice
// at 22050 Hz. Returns the bytes written (frames, or twice as many at 22050 Hz).
std::size_t ConvertSampleFrames(const RecordingHeader& header, const std::uint8_t* data,
                                std::size_t frames, std::uint8_t* out);

// Bytes of one frame (every channel's sample) of an accepted header's format.
std::size_t FrameBytes(const RecordingHeader& header);

enum class LoadStatus {
    kAccepted,
    kRejected,  // header check failed: `message` is the exact rejection text
    kFailed,    // the file could not be read, or memory ran out: `message` names the file
};

struct RecordingLoadResult {
    LoadStatus status = LoadStatus::kFailed;
    // The rejection text, shown as it stands, or the failure, shown in the interface language.
    FileError message;
    std::string RecordingPath;               // UTF-8, as given
    std::vector<std::uint8_t> FileBytes;     // the file's bytes, then one 0
    std::vector<std::uint8_t> SampleBuffer;  // indices 0..N
    std::int16_t ChannelCount = 0;
    std::int32_t SampleRate = 0;
    std::int16_t BitsPerSample = 0;
    bool HeaderCompleted = false;  // LengthsLeftOpen: the lengths were taken from the file's size

    bool accepted() const { return status == LoadStatus::kAccepted; }
};

// Checks and converts bytes that stay with the caller (a mapped file); FileBytes stays empty, for
// callers that never need the raw bytes again.
RecordingLoadResult LoadRecordingView(std::string pathUtf8, std::span<const std::uint8_t> bytes,
                                      const ProgressCallback& progress = {});

// Loads the bytes of a file already in memory; `bytes` becomes FileBytes without a copy.
RecordingLoadResult LoadRecordingBytes(std::string pathUtf8, std::vector<std::uint8_t> bytes,
                                       const ProgressCallback& progress = {});

// Takes the sample buffer's samples as they are filled in, in order from index 44 to the last
// index (the trailing zeros included), each stretch once.
using SampleSink = std::function<void(std::span<const std::uint8_t> samples)>;

// Reads and converts the file at `pathUtf8` in pieces, straight into the sample buffer, without
// keeping its bytes (FileBytes stays empty): for callers that never need them, at the speed of
// the read. The header is checked first. A file that becomes shorter while it is read gives
// kFailed, even when it happens after its last piece was read; progress is reported as the
// whole-file load reports it. The pieces are read and converted ahead on a thread of their own
// while this one hands each stretch of samples to `sink`, so a caller can work on one stretch
// while the next is read. Progress and the sink are called on the calling thread; when the load
// fails, the sink may have seen part of it.
RecordingLoadResult StreamRecording(const std::string& pathUtf8,
                                    const ProgressCallback& progress = {},
                                    const SampleSink& sink = {});

// Opens the file at `pathUtf8` and checks its header, as a load does first: kAccepted with the
// three header fields set and nothing loaded, else the load's kRejected or kFailed.
RecordingLoadResult CheckRecording(const std::string& pathUtf8);

// Reads the file at `pathUtf8` and loads it. The header is checked as soon as it is read. A missing
// file, a folder, no permission or a read error gives kFailed with a message naming the file.
RecordingLoadResult LoadRecording(const std::string& pathUtf8,
                                  const ProgressCallback& progress = {});

// Moves an accepted result into the working state (RecordingPath, SampleBuffer) and
// the main window's header variables. Anything else changes nothing. Returns whether it applied.
bool ApplyRecording(RecordingLoadResult&& result, WorkingState& state, MainWindowVars& window);

}  // namespace torqvista
