#pragma once
// What the layout manager needs from a window and its controls. Sizes and positions are in the
// window's own units; a control's left and top are in its container, the form's width and
// height are its outer size (borders and caption included). The GUI adapts its widgets to
// these interfaces; tests use plain numbers.

#include <optional>
#include <string>
#include <vector>

namespace torqvista {

struct ControlRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

class LayoutControl {
  public:
    virtual ~LayoutControl() = default;
    virtual std::string Tag() const = 0;
    // nullopt for a control without a position, such as a menu item.
    virtual std::optional<ControlRect> Geometry() const = 0;
    // A control may refuse a value (a drop-down list keeps its height); it then keeps its own.
    virtual void SetLeft(double left) = 0;
    virtual void SetTop(double top) = 0;
    virtual void SetWidth(double width) = 0;
    virtual void SetHeight(double height) = 0;
};

class LayoutForm {
  public:
    virtual ~LayoutForm() = default;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // A change of size is expected to come back as a new resize, which calls RedrawLayout.
    virtual void SetWidth(double width) = 0;
    virtual void SetHeight(double height) = 0;
    virtual bool IsMinimized() const = 0;
    // Every control, children of containers included, in the window's control order. The
    // controls must live as long as the window.
    virtual std::vector<LayoutControl*> Controls() = 0;
};

}  // namespace torqvista
