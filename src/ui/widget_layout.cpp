/*
 * Exposes a Qt window and its named descendant widgets to the layout code, which works in twips,
 * while Qt works in pixels. The constructor collects the controls once, in one recursive walk, so
 * widgets added later are not seen. Each control holds a QPointer, so a deleted widget makes its
 * getters return empty values and its setters do nothing. The form's own getters and setters
 * likewise fall back to 0 or do nothing when the window is gone.
 */
#include "ui/widget_layout.h"

#include <QVariant>
#include <cmath>

#include "base/numbers.h"
#include "base/surface_geometry.h"

namespace torqvista {
namespace {

double Twips(int pixels) { return pixels * kTwipsPerPixel; }
// Pixel counts are whole numbers, so twips are rounded on the way back. A pixel count converted to
// twips and back gives the same count.
int Pixels(double twips) { return static_cast<int>(RoundHalfEven(twips / kTwipsPerPixel)); }

}  // namespace

// The tag is stored as a dynamic property under kLayoutTagProperty, and WidgetControl::Tag reads
// it back from there.
void SetLayoutTag(QWidget* widget, const QString& tag) {
    widget->setProperty(kLayoutTagProperty, tag);
}

class WidgetLayoutForm::WidgetControl : public LayoutControl {
  public:
    explicit WidgetControl(QWidget* widget) : widget_(widget) {}

    // A widget that was deleted, or one that was never tagged, gives an empty tag.
    std::string Tag() const override {
        if (!widget_) return {};
        return widget_->property(kLayoutTagProperty).toString().toStdString();
    }
    std::optional<ControlRect> Geometry() const override {
        if (!widget_) return std::nullopt;
        const QRect g = widget_->geometry();
        return ControlRect{Twips(g.x()), Twips(g.y()), Twips(g.width()), Twips(g.height())};
    }
    void SetLeft(double left) override {
        // Each setter changes a single coordinate and keeps the other from the widget's current
        // geometry.
        if (widget_) widget_->move(Pixels(left), widget_->y());
    }
    void SetTop(double top) override {
        if (widget_) widget_->move(widget_->x(), Pixels(top));
    }
    void SetWidth(double width) override {
        if (widget_) widget_->resize(Pixels(width), widget_->height());
    }
    void SetHeight(double height) override {
        if (widget_) widget_->resize(widget_->width(), Pixels(height));
    }

  private:
    QPointer<QWidget> widget_;
};

WidgetLayoutForm::WidgetLayoutForm(QWidget* window) : window_(window) {
    if (window != nullptr) AddChildren(window);
}

WidgetLayoutForm::~WidgetLayoutForm() = default;

// The walk is depth-first. Separate windows are skipped together with their subtrees. An unnamed
// widget is not a control, but its children are still visited.
void WidgetLayoutForm::AddChildren(QWidget* parent) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w == nullptr || w->isWindow()) continue;
        // Controls are the named widgets; Qt's own helpers ("qt_...") are not.
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            controls_.push_back(std::make_unique<WidgetControl>(w));
        AddChildren(w);
    }
}

double WidgetLayoutForm::Width() const { return window_ ? Twips(window_->width()) : 0; }
double WidgetLayoutForm::Height() const { return window_ ? Twips(window_->height()) : 0; }

void WidgetLayoutForm::SetWidth(double width) {
    if (window_) window_->resize(Pixels(width), window_->height());
}

void WidgetLayoutForm::SetHeight(double height) {
    if (window_) window_->resize(window_->width(), Pixels(height));
}

// False when the window is gone.
bool WidgetLayoutForm::IsMinimized() const { return window_ && window_->isMinimized(); }

// The pointers are owned by `controls_` and stay valid as long as the form lives.
std::vector<LayoutControl*> WidgetLayoutForm::Controls() {
    std::vector<LayoutControl*> out;
    out.reserve(controls_.size());
    for (const auto& c : controls_) out.push_back(c.get());
    return out;
}

}  // namespace torqvista
