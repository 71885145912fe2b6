#pragma once
// The picture of the splash and About windows, drawn by the program itself: the program's name
// over a chart with a rising power curve and a falling torque curve.

#include <QImage>

namespace torqvista {

inline constexpr int kSplashPictureWidth = 366;
inline constexpr int kSplashPictureHeight = 183;

// The chart area inside the picture, in pixels, and the two curves' heights over it: both map
// x in [0, 1] across the chart to y in pixels. Tests read the curves at these points.
struct SplashChart {
    int left = 24;
    int top = 78;
    int right = 342;
    int bottom = 168;
    double PowerY(double x) const;
    double TorqueY(double x) const;
};

// Colours of the two curves (0xRRGGBB).
inline constexpr unsigned kSplashPowerColor = 0xD01818;
inline constexpr unsigned kSplashTorqueColor = 0x149A2C;

QImage SplashPicture();

// The program's icon at `size` x `size` pixels, the picture of the installed torqvista.svg: a
// power curve climbing over a chart grid on a rounded blue face, a torque curve below it.
QImage ProgramIcon(int size);

}  // namespace torqvista
