#include "convert/recording_converter.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "base/numbers.h"
#include "recordings/pcm_wav_header.h"

namespace torqvista {

namespace {

constexpr sf_count_t kChunkFrames = 65536;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct ResamplerDeleter {
    void operator()(SRC_STATE* state) const { src_delete(state); }
};

void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

ConvertResult Failed(ConvertStatus status, const std::filesystem::path& input,
                     const std::string& reason) {
    ConvertResult result;
    result.status = status;
    result.error = input.string() + ": " + reason;
    return result;
}

}  // namespace

ConvertResult ConvertRecording(const std::filesystem::path& input, const ConvertOptions& options,
                               const ProgressCallback& progress) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> sound(sf_open(input.c_str(), SFM_READ, &info));
    if (!sound) return Failed(ConvertStatus::kUnreadable, input, sf_strerror(nullptr));
    const int outChannels = options.keepTwo ? 2 : 1;
    if (options.keepTwo && info.channels < 2) {
        return Failed(ConvertStatus::kUnreadable, input, "has one channel, not two to keep");
    }
    if (!options.keepTwo && (options.channel < 1 || options.channel > info.channels)) {
        return Failed(ConvertStatus::kUnreadable, input,
                      "has no channel " + std::to_string(options.channel) + " (it has " +
                          std::to_string(info.channels) + ")");
    }
    if (info.samplerate <= 0 || info.frames < 0) {
        return Failed(ConvertStatus::kUnreadable, input, "gives no sample rate or length");
    }
    const double ratio = static_cast<double>(options.rate) / info.samplerate;
    // Checked before the samples are held: the output and the samples read must fit.
    const double outFrames = static_cast<double>(info.frames) * ratio + 1024;
    const double outBytes = outFrames * outChannels * (options.bits / 8);
    if (!(outBytes < static_cast<double>(std::numeric_limits<std::uint32_t>::max() - 36))) {
        return Failed(ConvertStatus::kTooLarge, input, "is too long for a WAV file once converted");
    }
    const auto total = static_cast<std::uint64_t>(info.frames) * 2;

    // The chosen channels, as floats: libsamplerate works in single precision, which is finer
    // than the 16 bits written.
    std::vector<float> samples;
    // The header's length is only a claim: what is reserved ahead is bounded, the rest grows.
    constexpr sf_count_t kReserveFrames = sf_count_t{1} << 22;
    samples.reserve(static_cast<std::size_t>(std::min(info.frames, kReserveFrames)) *
                    static_cast<std::size_t>(outChannels));
    std::vector<double> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
    const int first = options.keepTwo ? 0 : options.channel - 1;
    sf_count_t read = 0;
    while (true) {
        const sf_count_t got = sf_readf_double(sound.get(), chunk.data(), kChunkFrames);
        if (got <= 0) break;
        for (sf_count_t f = 0; f < got; ++f) {
            for (int c = 0; c < outChannels; ++c) {
                samples.push_back(static_cast<float>(
                    chunk[static_cast<std::size_t>(f * info.channels + first + c)]));
            }
        }
        read += got;
        if (progress) progress(static_cast<std::uint64_t>(read), total);
    }
    if (sf_error(sound.get()) != SF_ERR_NO_ERROR) {
        return Failed(ConvertStatus::kUnreadable, input, sf_strerror(sound.get()));
    }
    sound.reset();
    const auto frames = static_cast<sf_count_t>(samples.size() / outChannels);

    std::vector<float> converted;
    if (info.samplerate == options.rate) {
        converted = std::move(samples);
    } else {
        int error = 0;
        std::unique_ptr<SRC_STATE, ResamplerDeleter> resampler(
            src_new(SRC_SINC_BEST_QUALITY, outChannels, &error));
        if (!resampler) return Failed(ConvertStatus::kUnreadable, input, src_strerror(error));
        converted.reserve(static_cast<std::size_t>(static_cast<double>(frames) * ratio + 1024) *
                          static_cast<std::size_t>(outChannels));
        const long outChunk = static_cast<long>(std::ceil(kChunkFrames * ratio)) + 1024;
        std::vector<float> out(static_cast<std::size_t>(outChunk * outChannels));
        sf_count_t used = 0;
        while (true) {
            SRC_DATA data{};
            data.data_in = samples.data() + used * outChannels;
            data.input_frames = static_cast<long>(std::min(kChunkFrames, frames - used));
            data.end_of_input = used + data.input_frames == frames ? 1 : 0;
            data.data_out = out.data();
            data.output_frames = outChunk;
            data.src_ratio = ratio;
            error = src_process(resampler.get(), &data);
            if (error != 0) return Failed(ConvertStatus::kUnreadable, input, src_strerror(error));
            converted.insert(converted.end(), out.begin(),
                             out.begin() + data.output_frames_gen * outChannels);
            used += data.input_frames_used;
            if (progress) progress(static_cast<std::uint64_t>(frames + used), total);
            if (data.end_of_input && data.input_frames_used == 0 && data.output_frames_gen == 0) {
                break;
            }
        }
    }

    ConvertResult result;
    result.sourceRate = info.samplerate;
    result.sourceChannels = info.channels;
    result.sourceFrames = static_cast<std::int64_t>(info.frames);
    const int bytesPerSample = options.bits / 8;
    if (!(static_cast<double>(converted.size()) * bytesPerSample <
          static_cast<double>(std::numeric_limits<std::uint32_t>::max() - 36))) {
        return Failed(ConvertStatus::kTooLarge, input, "is too long for a WAV file once converted");
    }
    const auto dataBytes = static_cast<std::uint32_t>(converted.size() * bytesPerSample);
    const auto header = PcmWavHeader(options.rate, options.bits, outChannels, dataBytes);
    result.wav.assign(header.begin(), header.end());
    result.wav.reserve(result.wav.size() + dataBytes);
    for (const float value : converted) {
        const double sample = std::isnan(value) ? 0.0 : value;  // a float file may hold NaN
        if (options.bits == 8) {
            const double byte = std::clamp(RoundHalfEven(sample * 128.0 + 128.0), 0.0, 255.0);
            result.wav.push_back(static_cast<char>(static_cast<std::uint8_t>(byte)));
        } else {
            const double word = std::clamp(RoundHalfEven(sample * 32768.0), -32768.0, 32767.0);
            AppendLittleEndian(result.wav,
                               static_cast<std::uint16_t>(static_cast<std::int16_t>(word)), 2);
        }
    }
    if (progress) progress(total, total);
    return result;
}

}  // namespace torqvista
