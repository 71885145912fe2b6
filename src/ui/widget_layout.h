#pragma once
// The layout manager's view of a Qt window: the window and its widgets in twips (15 to a pixel),
// each widget's rule read from its "Tag" property. The window's size is its client size, which
// differs from the outer size only by the frame the window manager adds; the layout applies
// differences of that size alone, so the result is the same, and the size is known before the
// window is shown.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "layout/layout_form.h"

namespace torqvista {

// The dynamic property that holds a widget's layout codes, e.g. "\H\V".
inline constexpr const char* kLayoutTagProperty = "Tag";

void SetLayoutTag(QWidget* widget, const QString& tag);

class WidgetLayoutForm : public LayoutForm {
  public:
    // Lists `window`'s named widgets, containers' children included, depth first in the order
    // of their creation.
    explicit WidgetLayoutForm(QWidget* window);
    ~WidgetLayoutForm() override;

    double Width() const override;
    double Height() const override;
    void SetWidth(double width) override;
    void SetHeight(double height) override;
    bool IsMinimized() const override;
    std::vector<LayoutControl*> Controls() override;

  private:
    class WidgetControl;
    void AddChildren(QWidget* parent);

    QPointer<QWidget> window_;
    std::vector<std::unique_ptr<WidgetControl>> controls_;
};

}  // namespace torqvista
