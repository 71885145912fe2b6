/*
 * Builds the main window's controls in one classic look. Positions come in twips and become pixels
 * through Px, and colours come as the program's colour values and become palette entries. Each
 * Make function creates a child of its parent, sets its object name and places it. TextBoxes keeps
 * each line edit it adds under its control name and links the edit to its label.
 */
#include "app/window_look.h"

#include <QPalette>

#include "base/colors.h"
#include "base/numbers.h"
#include "ui/fonts.h"

namespace torqvista {

// Divides by kTwipsPerPixel and rounds with RoundHalfEven, so every control placed through Place
// is rounded the same way.
int Px(double twips) { return static_cast<int>(RoundHalfEven(twips / kTwipsPerPixel)); }

void Place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QColor VbColor(std::uint32_t value) {
    // A value that DecodeColor rejects falls back to the default RgbColor, which is black (0, 0,
    // 0).
    const RgbColor c = DecodeColor(value).value_or(RgbColor{});
    return QColor(c.r, c.g, c.b);
}

void SetBackground(QWidget* w, std::uint32_t color) {
    QPalette p = w->palette();
    // Setting both Window and Base colours plain widgets and editors alike. Without auto-fill, a
    // plain QWidget would not paint its Window colour at all.
    p.setColor(QPalette::Window, VbColor(color));
    p.setColor(QPalette::Base, VbColor(color));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetForeground(QWidget* w, std::uint32_t color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, VbColor(color));
    p.setColor(QPalette::Text, VbColor(color));
    w->setPalette(p);
}

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

QFont SansSerif() { return ClassicFont(QStringLiteral("MS Sans Serif"), 8.25); }
QFont TahomaBold() { return ClassicFont(QStringLiteral("Tahoma"), 8.25, true); }

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, double l, double t,
                  double w, double h) {
    auto* lab = new QLabel(text, parent);
    lab->setObjectName(QString::fromLatin1(name));
    Place(lab, l, t, w, h);
    return lab;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& title, double l, double t,
                     double w, double h) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    Place(box, l, t, w, h);
    return box;
}

DrawingSurface* MakeSurface(QWidget* parent, const char* name, double l, double t, double w,
                            double h, bool border, ScaleMode mode, std::uint32_t back) {
    auto* s = new DrawingSurface(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setBorder(border);
    // Unlike the other Make functions, the surface takes its geometry in twips itself, and the
    // values are truncated toward zero rather than rounded.
    s->setGeometryTwips(static_cast<int>(l), static_cast<int>(t), static_cast<int>(w),
                        static_cast<int>(h));
    s->setScaleMode(mode);
    s->setBackColor(back);
    return s;
}

QWidget* MakeMarker(QWidget* parent, const char* name, std::uint32_t color, double l, double t,
                    double w, double h) {
    auto* m = new QWidget(parent);
    m->setObjectName(QString::fromLatin1(name));
    SetBackground(m, color);
    // Clicks and hovers pass through the bar to the widgets beneath it.
    m->setAttribute(Qt::WA_TransparentForMouseEvents);
    Place(m, l, t, w, h);
    return m;
}

QLineEdit* TextBoxes::Add(QWidget* parent, const char* name, const char* text, double l, double t,
                          double w, double h, QLabel* label) {
    auto* e = new QLineEdit(QString::fromUtf8(text), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(e, l, t, w, h);
    byName[name] = e;
    if (label != nullptr) {
        labels[e] = label;
        // A label takes this box as its buddy only if it has none yet, so a label shared by
        // several boxes stays the buddy of the first one added.
        if (label->buddy() == nullptr) label->setBuddy(e);
    }
    return e;
}

}  // namespace torqvista
