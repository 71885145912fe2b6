#pragma once
// Encodes samples as a sound file through libsndfile, in memory, so that the bytes go to disk by
// the program's one write path. Used for the recordings the program itself cannot open (24-bit,
// float, other rates): a user's sound card makes such files and the converter reads them.

#include <optional>
#include <span>
#include <string>

namespace torqvista {

enum class SoundSampleFormat { Pcm16, Pcm24, Float };
// The containers a recording program may save in without lossy coding, and Ogg Vorbis, which
// codes lossily in a sample format of its own.
enum class SoundContainer { Wav, Rf64, W64, Aiff, Flac, OggVorbis };

// Interleaved samples scaled to -1 .. 1; values beyond are clipped (float files keep them).
// FLAC holds integer samples only; Ogg Vorbis ignores the sample format. Returns an error message
// or nullopt with the file's bytes in `bytes`.
std::optional<std::string> EncodeWithSndfile(std::span<const double> samples, int rate,
                                             int channels, SoundSampleFormat format,
                                             SoundContainer container, std::string& bytes);

}  // namespace torqvista
