/*
 * Builds a flat, index-addressed list of a window's translatable texts, with one entry per named
 * widget or menu action. Each entry holds closures that read and write its caption and tool tip,
 * so the index accessors never need to know the widget type. The constructor first walks the
 * window's widget tree depth-first through AddWidget, then walks the menu bar's actions through
 * AddAction. The index is only valid within one instance, and ControlNames returns the names in
 * the same order. The window title is the one text kept outside the list.
 */
#include "ui/widget_translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace torqvista {
namespace {

// The explicit length converts every byte of the string, embedded zero bytes included, without
// scanning for a terminator.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

}  // namespace

WidgetTranslation::WidgetTranslation(QWidget* window, const QSet<QString>& skip)
    : window_(window), skip_(skip) {
    // A null window gives an empty list, and Caption then returns an empty string.
    if (window == nullptr) return;
    for (QObject* child : window->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // The menu bar is left out here because its actions are listed after every widget.
        if (w != nullptr && qobject_cast<QMenuBar*>(w) == nullptr) AddWidget(w);
    }
    if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && main->menuBar()) {
        for (QAction* action : main->menuBar()->actions()) AddAction(action);
    }
}

void WidgetTranslation::AddWidget(QWidget* widget) {
    // Controls are the named widgets; the unnamed parts of a composite control (a grid's
    // surfaces, a list's popup) and Qt's own "qt_" helpers are not controls of the window.
    const QString name = widget->objectName();
    // This return comes before the recursion below, so the children of an unnamed or "qt_" widget,
    // and of a menu, are never visited.
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return;
    if (qobject_cast<QMenu*>(widget) != nullptr) return;  // menus come with the menu bar
    // A skipped name drops only this widget's entry; its children are still visited.
    if (!skip_.contains(name)) {
        auto tip = [widget] { return widget->toolTip(); };
        auto setTip = [widget](const QString& t) { widget->setToolTip(t); };
        // The first matching cast decides the accessors. Any other widget gets empty caption
        // closures, so ControlCaption returns nullopt for it and SetControlCaption ignores it.
        if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            entries_.push_back({name, [box] { return box->title(); },
                                [box](const QString& t) { box->setTitle(t); }, tip, setTip});
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            entries_.push_back({name, [label] { return label->text(); },
                                [label](const QString& t) { label->setText(t); }, tip, setTip});
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            entries_.push_back({name, [button] { return button->text(); },
                                [button](const QString& t) { button->setText(t); }, tip, setTip});
        } else {
            // Text boxes, lists and pictures have no caption, only a tool tip.
            entries_.push_back({name, {}, {}, tip, setTip});
        }
    }
    // children() is in creation order, which makes the listing depth-first and stable between
    // runs.
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child)) AddWidget(w);
    }
}

void WidgetTranslation::AddAction(QAction* action) {
    // Separators carry no text, so they get no entry.
    if (action->isSeparator()) return;
    // Action entries have no tool tip closures, so ControlToolTip returns nullopt for them.
    if (!skip_.contains(action->objectName())) {
        entries_.push_back({action->objectName(),
                            [action] { return action->text(); },
                            [action](const QString& t) { action->setText(t); },
                            {},
                            {}});
    }
    // A submenu's items follow the action that opens it, so a menu's title comes before its
    // entries.
    if (QMenu* menu = action->menu()) {
        for (QAction* sub : menu->actions()) AddAction(sub);
    }
}

std::string WidgetTranslation::Caption() const {
    // toStdString yields UTF-8, which matches FromUtf8 in the setters, so a caption survives a
    // read and a write unchanged.
    return window_ ? window_->windowTitle().toStdString() : std::string();
}

void WidgetTranslation::SetCaption(const std::string& text) {
    if (window_) window_->setWindowTitle(FromUtf8(text));
}

std::optional<std::string> WidgetTranslation::ControlCaption(std::size_t index) const {
    // An index past the end and an entry without a caption getter are treated alike.
    if (index >= entries_.size() || !entries_[index].caption) return std::nullopt;
    return entries_[index].caption().toStdString();
}

// An out-of-range index or a missing setter makes this call do nothing.
void WidgetTranslation::SetControlCaption(std::size_t index, const std::string& text) {
    if (index < entries_.size() && entries_[index].setCaption)
        entries_[index].setCaption(FromUtf8(text));
}

std::optional<std::string> WidgetTranslation::ControlToolTip(std::size_t index) const {
    if (index >= entries_.size() || !entries_[index].toolTip) return std::nullopt;
    return entries_[index].toolTip().toStdString();
}

void WidgetTranslation::SetControlToolTip(std::size_t index, const std::string& text) {
    if (index < entries_.size() && entries_[index].setToolTip)
        entries_[index].setToolTip(FromUtf8(text));
}

QStringList WidgetTranslation::ControlNames() const {
    QStringList names;
    for (const Entry& e : entries_) names << e.name;
    return names;
}

}  // namespace torqvista
