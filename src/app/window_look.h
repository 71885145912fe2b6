#pragma once
// The classic look the main window's panels share: places in twips, colours as the program's
// colour values, the fonts, and the controls built in that look.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "ui/drawing_surface.h"

namespace torqvista {

// Twips of the design as pixels.
int Px(double twips);
void Place(QWidget* w, double left, double top, double width, double height);
QColor VbColor(std::uint32_t value);
void SetBackground(QWidget* w, std::uint32_t color);
void SetForeground(QWidget* w, std::uint32_t color);
QString Utf8(const std::string& text);
QFont SansSerif();
QFont TahomaBold();

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, double l, double t,
                  double w, double h);
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& title, double l, double t,
                     double w, double h);
DrawingSurface* MakeSurface(QWidget* parent, const char* name, double l, double t, double w,
                            double h, bool border, ScaleMode mode, std::uint32_t back);
// A thin coloured bar (a marker or a threshold line) that lets the mouse through.
QWidget* MakeMarker(QWidget* parent, const char* name, std::uint32_t color, double l, double t,
                    double w, double h);

// The window's text boxes by their control names, and the label that names each one.
struct TextBoxes {
    std::map<std::string, QLineEdit*> byName;
    std::map<QLineEdit*, QLabel*> labels;

    QLineEdit* at(const char* name) const { return byName.at(name); }
    std::string text(const char* name) const { return at(name)->text().toStdString(); }
    // A right-aligned box; its label names it to assistive technology (a label naming several
    // boxes is the buddy of its first).
    QLineEdit* Add(QWidget* parent, const char* name, const char* text, double l, double t,
                   double w, double h, QLabel* label);
};

}  // namespace torqvista
