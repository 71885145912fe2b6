#pragma once
// Converts any recording libsndfile reads (WAV with any chunks or the extensible format, RF64,
// W64, AIFF, FLAC, Ogg; integer or float samples; any rate and channel count) into the plain PCM
// WAV with the 44-byte header that the program opens. It streams: fixed blocks are read, the
// chosen channels resampled by libsoxr and written, so the memory it takes does not grow with
// the recording or with what its header claims. A recording that yields fewer frames than its
// header declares, or a damaged one, is refused and nothing is written.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/progress.h"

namespace torqvista {

struct ConvertOptions {
    int rate = 44100;      // 44100 or 22050
    int bits = 16;         // 8 or 16
    int channel = 1;       // the input channel (from 1) that becomes the output's one channel
    bool keepTwo = false;  // instead: keep the first two channels
};

enum class ConvertStatus {
    kDone,
    // Not a recording libsndfile reads, damaged or cut short, without the channels asked for, or
    // too long for a WAV file once converted.
    kRejected,
    // The input could not be opened or read: missing, a folder, no permission, a read error, or
    // it became shorter while it was read.
    kReadFailed,
    kWriteFailed,  // the output could not be written
    kNoMemory,
};

struct ConvertResult {
    ConvertStatus status = ConvertStatus::kDone;
    std::string error;  // names the file and the reason
    int sourceRate = 0;
    int sourceChannels = 0;
    std::int64_t sourceFrames = 0;  // frames read
    std::int64_t outputFrames = 0;  // frames written
    bool ok() const { return status == ConvertStatus::kDone; }
};

// The file name endings of every sound file type libsndfile reads ("wav", "flac", …), lower
// case, each once.
std::vector<std::string> ReadableSoundExtensions();

// Converts `input` into the WAV file `output`, written through the program's one write path:
// whatever fails, and when `progress` throws (a cancelled command; the exception passes on), no
// file is left behind and an old one stays as it was. Progress runs over the input's bytes.
ConvertResult ConvertRecording(const std::filesystem::path& input,
                               const std::filesystem::path& output, const ConvertOptions& options,
                               const ProgressCallback& progress = {});

// The same for a sound file held in memory, called `name` in messages, into `out`. On a failure
// `out` holds a part of a file, which the caller discards.
ConvertResult ConvertSoundBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                const ConvertOptions& options, OutputSink& out,
                                const ProgressCallback& progress = {});

}  // namespace torqvista
