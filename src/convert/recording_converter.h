#pragma once
// Converts any recording libsndfile reads (WAV with any chunks or the extensible format, RF64,
// W64, AIFF, FLAC, Ogg; integer or float samples; any rate) into the plain PCM WAV with the
// 44-byte header that the program opens. The rate change goes through libsamplerate's best
// sinc converter, which keeps each pulse's timing to a fraction of an output sample.

#include <cstdint>
#include <filesystem>
#include <string>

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
    kUnreadable,  // libsndfile cannot read it, or it lacks the channels asked for: `error`
    kTooLarge,    // the converted samples would not fit a WAV file
};

struct ConvertResult {
    ConvertStatus status = ConvertStatus::kDone;
    std::string error;  // names the file and the reason
    std::string wav;    // the whole converted file
    int sourceRate = 0;
    int sourceChannels = 0;
    std::int64_t sourceFrames = 0;
    bool ok() const { return status == ConvertStatus::kDone; }
};

// Reads `input` and builds the converted file in memory; nothing is written. The progress runs
// over reading and resampling together.
ConvertResult ConvertRecording(const std::filesystem::path& input, const ConvertOptions& options,
                               const ProgressCallback& progress = {});

}  // namespace torqvista
