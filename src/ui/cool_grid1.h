#pragma once
// CoolGrid1: the grid control on screen. It owns a CoolGridModel, lays out its six child parts,
// forwards mouse, key, focus, scroll and resize input to the model and draws the model's paint
// through its three drawing surfaces. Hosts use model() for the properties and events.

#include <QFont>
#include <QFrame>
#include <QMenu>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <memory>

#include "grid/cool_grid_model.h"
#include "ui/drawing_surface.h"

namespace torqvista {

class CoolGrid1 : public QWidget {
    Q_OBJECT

  public:
    explicit CoolGrid1(QWidget* parent = nullptr);
    ~CoolGrid1() override;

    CoolGridModel& model() { return model_; }
    const CoolGridModel& model() const { return model_; }
    CoolGridEvents& events() { return model_.events; }

    // The settings store for the saved layout; the section is the form's and this control's name
    // (objectName, or the model's Name when no objectName is set).
    void setSettingsStore(SettingsStore* store, const QString& formName,
                          const QString& application = QStringLiteral("Torqvista"));

    // Thin conveniences over the model for Qt callers.
    void setInitString(const QString& text) { model_.SetInitString(text.toStdString()); }
    void setDataSource(const QString& pdata) { model_.SetDataSource(pdata.toStdString()); }
    void setOrderBy(const QString& text) { model_.SetOrderBy(text.toStdString()); }
    QString value(const QString& which) const {
        return QString::fromStdString(model_.Value(which.toStdString()));
    }
    void setSelectedY(std::int16_t value) { model_.SetSelectedY(value); }
    void RePaint() { model_.RePaint(); }

    DrawingSurface* headers() const { return headers_; }
    DrawingSurface* sidebar() const { return sidebar_; }
    DrawingSurface* grid() const { return grid_; }
    QScrollBar* hscroll() const { return hscroll_; }
    QScrollBar* vscroll() const { return vscroll_; }
    QMenu* dsmenu() const { return dsmenu_; }

    // True when the side-bar marker is the symbol font's "4"; false when it is drawn.
    bool markerFromSymbolFont() const { return symbolFont_; }
    // Chooses the symbol font's glyph (where the font exists) or the drawn triangle.
    void setMarkerFromSymbolFont(bool use);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    class Canvas;

    void SyncScrollBars();
    void ApplyGeometry();
    void UpdatePointer();

    CoolGridModel model_;
    std::unique_ptr<Canvas> canvas_;
    QFrame* outset_ = nullptr;
    DrawingSurface* headers_ = nullptr;
    DrawingSurface* sidebar_ = nullptr;
    DrawingSurface* grid_ = nullptr;
    QScrollBar* hscroll_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    QMenu* dsmenu_ = nullptr;
    bool symbolFont_ = false;
};

}  // namespace torqvista
