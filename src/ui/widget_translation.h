#pragma once
// Form translation for any Qt window: lists the window's caption and, in a stable order, every
// frame title, label, check box, button and menu action with its caption and tool tip, so that
// Trans::TranslateForm can translate it. The order is the widget tree's depth-first child order,
// then the menu bar's actions and their menus' actions. Widgets and actions named in `skip`
// (object names) are left out.

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "translation/translatable_window.h"

class QAction;

namespace torqvista {

class WidgetTranslation : public TranslatableWindow {
  public:
    explicit WidgetTranslation(QWidget* window, const QSet<QString>& skip = {});

    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    std::size_t ControlCount() const override { return entries_.size(); }
    std::optional<std::string> ControlCaption(std::size_t index) const override;
    void SetControlCaption(std::size_t index, const std::string& text) override;
    std::optional<std::string> ControlToolTip(std::size_t index) const override;
    void SetControlToolTip(std::size_t index, const std::string& text) override;

    // Object names of the listed controls, in order (tests and diagnostics).
    QStringList ControlNames() const;

  private:
    struct Entry {
        QString name;
        std::function<QString()> caption;
        std::function<void(const QString&)> setCaption;
        std::function<QString()> toolTip;
        std::function<void(const QString&)> setToolTip;
    };

    void AddWidget(QWidget* widget);
    void AddAction(QAction* action);

    QPointer<QWidget> window_;
    QSet<QString> skip_;
    std::vector<Entry> entries_;
};

}  // namespace torqvista
