#pragma once
// What form translation needs from a window: its caption, and for each control (menu items
// included, in the window's own order) its caption and tool tip. A control that has no caption
// or no tool tip answers nullopt for it and is never asked to set it. The GUI implements this
// over its widgets; tests implement it over plain strings.

#include <cstddef>
#include <optional>
#include <string>

namespace torqvista {

class TranslatableWindow {
  public:
    virtual ~TranslatableWindow() = default;

    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& text) = 0;

    virtual std::size_t ControlCount() const = 0;
    virtual std::optional<std::string> ControlCaption(std::size_t index) const = 0;
    virtual void SetControlCaption(std::size_t index, const std::string& text) = 0;
    virtual std::optional<std::string> ControlToolTip(std::size_t index) const = 0;
    virtual void SetControlToolTip(std::size_t index, const std::string& text) = 0;
};

}  // namespace torqvista
