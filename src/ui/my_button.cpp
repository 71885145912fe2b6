#include "ui/my_button.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOption>
#include <QUrl>

#include "base/colors.h"
#include "ui/edge_ring.h"

namespace torqvista {
namespace {

QColor Sys(std::uint8_t index) {
    const RgbColor c = SystemPaletteColor(index).value_or(RgbColor{});
    return QColor(c.r, c.g, c.b);
}

// The focus rectangle, like the system's dotted focus frame: going round it from its top-left
// corner, dot and gap take turns, so no corner gets two dots in a row or loses its dot.
void FocusRect(QPainter& p, const QRect& r, const QColor& c) {
    p.setPen(c);
    const auto dot = [&](int x, int y) {
        if ((x - r.left() + y - r.top()) % 2 == 0) p.drawPoint(x, y);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        dot(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        dot(r.right(), y);
    }
}

constexpr int kTextFlags = Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

MyButton::MyButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setOverTimer(std::make_unique<QtTicker>());
    connect(this, &QAbstractButton::clicked, this, &MyButton::afterClick);
}

MyButton::MyButton(const QString& caption, QWidget* parent) : MyButton(parent) {
    setCaption(caption);
}

void MyButton::setOverTimer(std::unique_ptr<Ticker> timer) {
    const bool running = overTimer_ && overTimer_->Active();
    overTimer_ = std::move(timer);
    overTimer_->SetInterval(std::chrono::milliseconds(kOverTimerMs));
    overTimer_->OnTick([this] { checkHover(); });
    if (running) overTimer_->Start();
}

void MyButton::setRaised(bool raised) {
    raised_ = raised;
    update();
}

void MyButton::setBorderEdged(bool edged) {
    borderEdged_ = edged;
    update();
}

void MyButton::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void MyButton::setHoverPicture(const QPixmap& picture) {
    hoverPicture_ = picture;
    update();
}

QSize MyButton::sizeHint() const {
    const QSize words = fontMetrics().size(Qt::TextShowMnemonic, text());
    QSize pic = picture_.isNull() ? QSize() : picture_.deviceIndependentSize().toSize();
    return QSize(std::max(words.width(), pic.width()) + 16,
                 words.height() + pic.height() + (pic.isEmpty() ? 0 : 2) + 10);
}

void MyButton::afterClick() {
    // A handler may close the window and delete the button.
    const QPointer<MyButton> self(this);
    emit Click();
    if (!self) return;
    if (!url_.isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(url_));
}

bool MyButton::event(QEvent* e) {
    // The access key clicks at once, as the keyboard does, instead of the delayed animated click.
    if (e->type() == QEvent::Shortcut) {
        const auto* se = static_cast<QShortcutEvent*>(e);
        if (!se->isAmbiguous() && isEnabled()) {
            click();
            return true;
        }
    }
    return QAbstractButton::event(e);
}

void MyButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Sys(kColorButtonFace));

    const bool down = isDown();
    if (hovered_ || down || hasFocus() || raised_) {
        if (borderEdged_) {
            if (down) {
                DrawEdgeRing(p, r, Sys(kColorButtonShadow), Sys(kColorButtonHighlight));
                DrawEdgeRing(p, r.adjusted(1, 1, -1, -1), Sys(kColor3dDarkShadow),
                             Sys(kColor3dLight));
            } else {
                DrawEdgeRing(p, r, Sys(kColor3dLight), Sys(kColor3dDarkShadow));
                DrawEdgeRing(p, r.adjusted(1, 1, -1, -1), Sys(kColorButtonHighlight),
                             Sys(kColorButtonShadow));
            }
        } else if (down) {
            DrawEdgeRing(p, r, Sys(kColorButtonShadow), Sys(kColorButtonHighlight));
        } else {
            DrawEdgeRing(p, r, Sys(kColorButtonHighlight), Sys(kColorButtonShadow));
        }
    }

    // Content, one pixel right and down while pressed.
    const int shift = down ? 1 : 0;
    QRect content = r.adjusted(3, 3, -3, -3).translated(shift, shift);
    QFont f = font();
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);

    const QPixmap& pic = hovered_ && !hoverPicture_.isNull() ? hoverPicture_ : picture_;
    const QString caption = text();
    const QRect textBox =
        caption.isEmpty() ? QRect() : p.boundingRect(content, kTextFlags, caption);
    int top = content.top();
    if (!pic.isNull()) {
        const QSize ps = pic.deviceIndependentSize().toSize();
        const int block = ps.height() + (caption.isEmpty() ? 0 : 2 + textBox.height());
        top = content.top() + (content.height() - block) / 2;
        const QPoint at(content.left() + (content.width() - ps.width()) / 2, top);
        if (isEnabled()) {
            p.drawPixmap(at, pic);
        } else {
            QStyleOption opt;
            opt.initFrom(this);
            p.drawPixmap(at, style()->generatedIconPixmap(QIcon::Disabled, pic, &opt));
        }
        top += ps.height() + 2;
    } else {
        top = content.top() + (content.height() - textBox.height()) / 2;
    }
    if (!caption.isEmpty()) {
        const QRect box(content.left(), top, content.width(), textBox.height());
        if (isEnabled()) {
            p.setPen(Sys(kColorButtonText));
            p.drawText(box, kTextFlags, caption);
        } else {
            // Embossed: a light copy one pixel down and right under the shadow-coloured text.
            p.setPen(Sys(kColorButtonHighlight));
            p.drawText(box.translated(1, 1), kTextFlags, caption);
            p.setPen(Sys(kColorButtonShadow));
            p.drawText(box, kTextFlags, caption);
        }
    }

    // Two pixels of face between the border and the focus rectangle on every side.
    if (hasFocus()) FocusRect(p, r.adjusted(3, 3, -3, -3), Sys(kColorButtonText));
}

void MyButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton || pressButton_ != Qt::NoButton) {
        e->ignore();
        return;
    }
    // The widget keeps the pointer until release, so a release outside is seen (and not a click).
    pressButton_ = e->button();
    setDown(true);
    e->accept();
}

void MyButton::mouseMoveEvent(QMouseEvent* e) {
    if (rect().contains(e->position().toPoint())) beginHover();
    if (pressButton_ != Qt::NoButton) setDown(hitButton(e->position().toPoint()));
    e->accept();
}

void MyButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != pressButton_ || pressButton_ == Qt::NoButton) {
        e->ignore();
        return;
    }
    pressButton_ = Qt::NoButton;
    const bool inside = hitButton(e->position().toPoint());
    setDown(false);
    e->accept();
    if (inside) click();
}

void MyButton::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == 0) {
        click();
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);  // Space: down on press, click on release
}

void MyButton::enterEvent(QEnterEvent* e) {
    beginHover();
    QAbstractButton::enterEvent(e);
}

void MyButton::leaveEvent(QEvent* e) {
    endHover();
    QAbstractButton::leaveEvent(e);
}

void MyButton::hideEvent(QHideEvent* e) {
    endHover();
    pressButton_ = Qt::NoButton;
    QAbstractButton::hideEvent(e);
}

void MyButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange && !isEnabled()) {
        endHover();
        pressButton_ = Qt::NoButton;
        setDown(false);
    }
    QAbstractButton::changeEvent(e);
}

void MyButton::beginHover() {
    if (hovered_ || !isEnabled()) return;
    hovered_ = true;
    overTimer_->Start();
    update();
}

void MyButton::endHover() {
    overTimer_->Stop();
    if (!hovered_) return;
    hovered_ = false;
    update();
}

bool MyButton::pointerIsOver() const {
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    return under == this || (under && isAncestorOf(under));
}

void MyButton::checkHover() {
    // Leave events can be missed (a window opening over the button, a modal dialog); the
    // periodic check ends the hover once the widget under the pointer is no longer this one.
    if (!isVisible() || !pointerIsOver()) endHover();
}

}  // namespace torqvista
