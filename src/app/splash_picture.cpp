/*
 * Paints the splash picture and the program icon with QPainter instead of loading image files.
 * SplashPicture fills a vertical gradient, draws the grid and axes inside the SplashChart area,
 * traces the torque curve and then the power curve from SplashChart's two height functions, and
 * writes the name and subtitle on top. ProgramIcon draws on a 128-unit grid scaled to the
 * requested size, so one set of coordinates serves every size.
 */
#include "app/splash_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace torqvista {
namespace {

QColor Rgb(unsigned rgb) { return QColor::fromRgb(rgb); }

// Samples the given member function at 121 evenly spaced x from 0 to 1; with the default chart, x
// = 0.5 lands at 24 + 0.5 × 318 = 183 px.
QPainterPath CurvePath(const SplashChart& chart, double (SplashChart::*y)(double) const) {
    QPainterPath path;
    constexpr int kSteps = 120;
    for (int i = 0; i <= kSteps; ++i) {
        const double x = static_cast<double>(i) / kSteps;
        const QPointF p(chart.left + x * (chart.right - chart.left), (chart.*y)(x));
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    return path;
}

}  // namespace

// Power climbs to its peak near the top of the speed range; torque is fullest in the middle.
double SplashChart::PowerY(double x) const {
    // x = 0 gives 168 − 90 × 0.12 = 157.2; the sine peaks near x = 0.92 at about 80.7 px, and x =
    // 1 still gives about 81.3.
    return bottom - (bottom - top) * (0.12 + 0.85 * std::sin(x * 1.7));
}

double SplashChart::TorqueY(double x) const {
    // x = 0 gives 168 − 90 × 0.40 = 132; the peak near x = 0.60 gives 100.5, and x = 1 falls back
    // to about 115.8.
    return bottom - (bottom - top) * (0.40 + 0.35 * std::sin(x * 2.6));
}

QImage SplashPicture() {
    QImage image(kSplashPictureWidth, kSplashPictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kSplashPictureHeight);
    sky.setColorAt(0.0, Rgb(0xFFFFFF));
    sky.setColorAt(1.0, Rgb(0xD6E0EC));
    p.fillRect(image.rect(), sky);

    const SplashChart chart;
    // The chart's grid: light lines, and the axes a little darker.
    p.setPen(QPen(Rgb(0xC4CFDC), 1));
    // Integer division places the five inner verticals every 53 px (318 / 6) and the two
    // horizontals every 30 px (90 / 3), for six columns and three rows.
    for (int i = 1; i < 6; ++i) {
        const int x = chart.left + i * (chart.right - chart.left) / 6;
        p.drawLine(x, chart.top, x, chart.bottom);
    }
    for (int i = 1; i < 3; ++i) {
        const int y = chart.top + i * (chart.bottom - chart.top) / 3;
        p.drawLine(chart.left, y, chart.right, y);
    }
    p.setPen(QPen(Rgb(0x6A7A8E), 1));
    p.drawLine(chart.left, chart.top - 4, chart.left, chart.bottom);
    p.drawLine(chart.left, chart.bottom, chart.right + 4, chart.bottom);

    // Torque is drawn first so the wider power curve lies over it where they cross, between x = 0
    // and x = 0.5.
    p.setPen(QPen(Rgb(kSplashTorqueColor), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(CurvePath(chart, &SplashChart::TorqueY));
    p.setPen(QPen(Rgb(kSplashPowerColor), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(CurvePath(chart, &SplashChart::PowerY));

    // The name, with a soft shadow.
    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    // The shadow is the same text 2 px right and down, drawn first so the dark title covers most
    // of it.
    p.setPen(Rgb(0xB8C4D2));
    p.drawText(QPoint(20, 52), QStringLiteral("Torqvista"));
    p.setPen(Rgb(0x1C3A6E));
    p.drawText(QPoint(18, 50), QStringLiteral("Torqvista"));

    QFont subtitle(QStringLiteral("Tahoma"));
    subtitle.setPixelSize(12);
    subtitle.setBold(true);
    p.setFont(subtitle);
    p.setPen(Rgb(0x8A1010));
    p.drawText(QPoint(21, 68), QStringLiteral("výkon a točivý moment z jízdy"));
    p.end();
    return image;
}

QImage ProgramIcon(int size) {
    // The image is premultiplied ARGB filled with transparency, so the corners outside the rounded
    // face stay clear.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on the SVG's 128-unit grid.
    p.scale(size / 128.0, size / 128.0);

    QLinearGradient face(0, 6, 0, 122);
    face.setColorAt(0.0, Rgb(0x2A4D85));
    face.setColorAt(1.0, Rgb(0x152A4E));
    p.setPen(QPen(Rgb(0x0C1930), 2));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(6, 6, 116, 116), 18, 18);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgb(0x4C6E9F), 1.5));
    for (int x : {40, 62, 84}) p.drawLine(x, 24, x, 100);
    for (int y : {44, 68}) p.drawLine(20, y, 108, y);
    p.setPen(QPen(Rgb(0xC9D6E8), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(20, 22), QPointF(20, 100), QPointF(108, 100)}));

    QPainterPath torque(QPointF(22, 78));
    torque.cubicTo(46, 70, 70, 56, 104, 58);
    p.setPen(QPen(Rgb(0x3CC35A), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(torque);
    QPainterPath power(QPointF(22, 94));
    power.cubicTo(50, 80, 74, 34, 104, 28);
    p.setPen(QPen(Rgb(0xF03C2E), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(power);
    p.end();
    return image;
}

}  // namespace torqvista
