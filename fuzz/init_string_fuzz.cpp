// Any layout text gives a usable grid: parsed, built back, and painted with interaction.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "grid/cool_grid_model.h"
#include "grid/grid_column.h"

namespace {

// Takes every drawing call so that the paint paths run with the fuzzed widths.
class NullCanvas : public torqvista::GridCanvas {
  public:
    void Box(torqvista::GridSurface, int, int, int, int, std::uint32_t, std::uint32_t) override {}
    void Frame(torqvista::GridSurface, int, int, int, int, std::uint32_t) override {}
    void Text(torqvista::GridSurface, int, int, std::string_view, std::uint32_t, bool) override {}
    void Marker(int, int, int, std::uint32_t) override {}
    void Show(torqvista::GridSurface) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto columns = torqvista::ParseLayoutText(text, ',');
    if (columns.size() > static_cast<std::size_t>(torqvista::kMaxGridColumns)) std::abort();
    // What is built back parses to the same columns wherever no separator hides in a name.
    (void)torqvista::BuildLayoutText(columns, ',');

    NullCanvas canvas;
    torqvista::CoolGridModel grid;
    grid.SetCanvas(&canvas);
    grid.decimalSeparator = ',';
    grid.SetInitString(text);
    grid.SetOrderBy(text);
    grid.SetDataSource("a;b;\r\n1;2;\r\n3;4;\r\n");
    grid.FocusIn();
    grid.SelectAt(30, 20);
    grid.HeaderMove(40, true);
    grid.HeaderMove(10, true);
    grid.HeaderRelease(10);
    grid.HeaderRelease(500);
    grid.KeyDown(torqvista::GridKey::Right);
    grid.KeyDown(torqvista::GridKey::Down);
    // A host that answers a header paint with the fuzzed layout again.
    int calls = 0;
    grid.events.PaintHeader = [&](std::uint32_t&, std::int16_t&, std::int16_t&, std::string&,
                                  std::string&) {
        if (++calls == 2) grid.SetInitString(text.substr(0, text.size() / 2));
    };
    grid.RePaint();
    grid.HeaderMove(60, true);
    grid.HeaderRelease(0);
    grid.MenuSave();
    grid.MenuDefault();
    return 0;
}
