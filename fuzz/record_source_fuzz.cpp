// Any text handed to the record source parses, and every cell reads back without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "grid/data_txt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    torqvista::DataTxt source;
    source.Source(text);
    if (source.RecordCount() < 0 || source.ColumnCount() < 1) std::abort();
    source.Move(-3);
    for (std::int32_t r = -1; r <= source.RecordCount() + 1 && r < 64; ++r) {
        source.MoveFirst();
        source.Move(r);
        for (std::int32_t k = 0; k <= source.ColumnCount() + 1 && k < 64; ++k) {
            const std::string value = source.Column(source.ColumnName(k));
            // A value never holds a separator or a line end.
            if (value.find(';') != std::string::npos || value.find('\r') != std::string::npos)
                std::abort();
        }
    }
    return 0;
}
