#pragma once
// One ring of a classic 3-D edge, shared by the buttons and the drawing surfaces' sunken border.

#include <QColor>
#include <QPainter>
#include <QRect>

namespace torqvista {

// `topLeft` on the top and left sides, `bottomRight` on the others; the top and left lines stop
// one pixel short, so the bottom-right colour owns both far corners.
inline void DrawEdgeRing(QPainter& p, const QRect& r, const QColor& topLeft,
                         const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace torqvista
