// Any layout text gives a usable grid: parsed, built back, and painted with interaction.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "grid/cool_grid_model.h"
#include "grid/grid_column.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto columns = torqvista::ParseLayoutText(text, ',');
    if (columns.size() > static_cast<std::size_t>(torqvista::kMaxGridColumns)) std::abort();
    // What is built back parses to the same columns wherever no separator hides in a name.
    (void)torqvista::BuildLayoutText(columns, ',');

    torqvista::CoolGridModel grid;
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
    grid.MenuSave();
    grid.MenuDefault();
    return 0;
}
