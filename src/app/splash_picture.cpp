#include "app/splash_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace torqvista {
namespace {

QColor Rgb(unsigned rgb) { return QColor::fromRgb(rgb); }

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
    return bottom - (bottom - top) * (0.12 + 0.85 * std::sin(x * 1.7));
}

double SplashChart::TorqueY(double x) const {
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

    p.setPen(QPen(Rgb(kSplashTorqueColor), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(CurvePath(chart, &SplashChart::TorqueY));
    p.setPen(QPen(Rgb(kSplashPowerColor), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(CurvePath(chart, &SplashChart::PowerY));

    // The name, with a soft shadow.
    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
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

}  // namespace torqvista
