/*
 * Encodes interleaved double samples into a complete sound file held in a string, using libsndfile
 * through a virtual I/O table. MemoryFile and its five callbacks make the caller's string behave
 * as a seekable file: libsndfile writes the samples, then returns to patch the header when the
 * file is closed. EncodeWithSndfile turns the container and sample format into a libsndfile format
 * code, writes every whole frame with clipping enabled, and empties the string on any failure, so
 * the caller gets either a finished file or an error message.
 */
#include "convert/sound_file_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace torqvista {

namespace {

// libsndfile's virtual file: a growing string with a position.
struct MemoryFile {
    // The caller's string, which grows as libsndfile writes; it must outlive the open SNDFILE.
    std::string* data;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data->size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file->position;
    if (whence == SEEK_END) base = static_cast<sf_count_t>(file->data->size());
    const sf_count_t target = base + offset;
    if (target < 0) return -1;
    // A position past the end is allowed; a later Write fills the gap when it resizes the string.
    file->position = target;
    return target;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->data->size());
    // Clamped so a position at or past the end reads nothing: with size 10, position 8 and count
    // 4, n is 2.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - file->position));
    if (n > 0) {
        std::memcpy(out, file->data->data() + file->position, static_cast<std::size_t>(n));
    }
    file->position += n;
    return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(file->position + count);
    // resize value-initialises the new characters, so a gap left by a seek past the end is filled
    // with zero bytes.
    if (file->data->size() < end) file->data->resize(end);
    std::memcpy(file->data->data() + file->position, in, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

}  // namespace

std::optional<std::string> EncodeWithSndfile(std::span<const double> samples, int rate,
                                             int channels, SoundSampleFormat format,
                                             SoundContainer container, std::string& bytes) {
    bytes.clear();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    const int major = container == SoundContainer::Rf64   ? SF_FORMAT_RF64
                      : container == SoundContainer::W64  ? SF_FORMAT_W64
                      : container == SoundContainer::Aiff ? SF_FORMAT_AIFF
                      : container == SoundContainer::Flac ? SF_FORMAT_FLAC
                                                          : SF_FORMAT_WAV;
    // Ogg Vorbis ignores the sample format; every other container gets Pcm16, Pcm24, or Float for
    // anything else.
    info.format = container == SoundContainer::OggVorbis
                      ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                      : major | (format == SoundSampleFormat::Pcm16   ? SF_FORMAT_PCM_16
                                 : format == SoundSampleFormat::Pcm24 ? SF_FORMAT_PCM_24
                                                                      : SF_FORMAT_FLOAT);
    // sf_format_check rejects pairs libsndfile cannot write, such as FLAC with float samples; the
    // channel test also keeps the division below from dividing by zero.
    if (channels <= 0 || !sf_format_check(&info)) return "libsndfile cannot write this format";
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryFile file{&bytes};
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (sound == nullptr) return sf_strerror(nullptr);
    // Integer formats clip rather than wrap at full scale.
    sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A trailing partial frame is dropped: 7 samples over 2 channels give 3 frames.
    const auto frames =
        static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    const sf_count_t written = sf_writef_double(sound, samples.data(), frames);
    std::optional<std::string> error;
    if (written != frames) error = sf_strerror(sound);
    // Closing writes the final header sizes, so a close failure is reported too, unless an earlier
    // error is already kept.
    if (sf_close(sound) != 0 && !error) error = "libsndfile could not finish the file";
    if (error) bytes.clear();
    return error;
}

}  // namespace torqvista
