// Parsing a large record text: the grid reparses the whole text at every assignment.
#include <benchmark/benchmark.h>

#include <string>

#include "grid/data_txt.h"

namespace {

// Builds a header line and `lines` records, each ending in CRLF; std::to_string prints the time
// with six decimals, so row 1 reads 0.200000;1001;123,4567;234,5678;.
std::string RecordText(int lines) {
    std::string text = "cas;otacky;vykon;kroutak;\r\n";
    text.reserve(static_cast<std::size_t>(lines) * 32);
    for (int r = 0; r < lines; ++r)
        text +=
            std::to_string(r * 0.2) + ";" + std::to_string(1000 + r) + ";123,4567;234,5678;\r\n";
    return text;
}

void BM_DataTxtSource(benchmark::State& state) {
    const std::string text = RecordText(static_cast<int>(state.range(0)));
    torqvista::DataTxt source;
    for (auto _ : state) {
        // The same text is assigned on every iteration, so each one times a full reparse of it.
        source.Source(text);
        benchmark::DoNotOptimize(source.RecordCount());
    }
    // Throughput counts the whole text once per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DataTxtSource)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
