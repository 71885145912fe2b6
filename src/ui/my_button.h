#pragma once
// The flat push button used for every button of the program. Its face is flat until the pointer
// is over it, it is pressed or focused (or always with Raised); then a 3-D border shows. The
// caption is centred with word wrap, "&" marks the access key, and a disabled button shows it
// embossed. Click comes on release of any mouse button but the right one inside the button, on
// Enter or Space while focused, and on the access key; a set URL is opened after each click.

#include <QAbstractButton>
#include <QPixmap>
#include <QString>
#include <memory>

#include "ui/ticker.h"

namespace torqvista {

class MyButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Raised READ raised WRITE setRaised)
    Q_PROPERTY(bool BorderEdged READ borderEdged WRITE setBorderEdged)
    Q_PROPERTY(QString URL READ url WRITE setUrl)

  public:
    // Period of the hover check.
    static constexpr int kOverTimerMs = 10;

    explicit MyButton(QWidget* parent = nullptr);
    explicit MyButton(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool raised() const { return raised_; }
    void setRaised(bool raised);
    // A two-pixel bevel in place of the thin border.
    bool borderEdged() const { return borderEdged_; }
    void setBorderEdged(bool edged);
    QString url() const { return url_; }
    void setUrl(const QString& url) { url_ = url; }
    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    // Shown instead of the picture while the pointer is over the button.
    const QPixmap& hoverPicture() const { return hoverPicture_; }
    void setHoverPicture(const QPixmap& picture);

    bool isHovered() const { return hovered_; }
    // The hover check's timer (OverTimer): a QtTicker unless replaced, e.g. by a test's own.
    void setOverTimer(std::unique_ptr<Ticker> timer);
    const Ticker& overTimer() const { return *overTimer_; }
    QSize sizeHint() const override;

  signals:
    // The one event the windows handle; the same moment as QAbstractButton::clicked.
    void Click();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void beginHover();
    void endHover();
    void checkHover();
    bool pointerIsOver() const;
    void afterClick();

    bool raised_ = false;
    bool borderEdged_ = false;
    QString url_;
    QPixmap picture_;
    QPixmap hoverPicture_;
    bool hovered_ = false;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    std::unique_ptr<Ticker> overTimer_;
};

}  // namespace torqvista
