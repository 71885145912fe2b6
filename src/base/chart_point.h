#pragma once

namespace torqvista {

// A point in pixels of a picture's client area, y downwards.
struct ChartPoint {
    double x = 0;
    double y = 0;
};

}  // namespace torqvista
