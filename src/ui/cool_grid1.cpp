/*
 * Hosts a CoolGridModel in a Qt widget. It builds three borderless DrawingSurfaces for the
 * headers, the side bar and the cells, plus two scroll bars, an outline frame and a popup menu,
 * and places them all from the model's geometry. Mouse, key, focus and resize events become model
 * calls. The model draws back through the nested Canvas, which chooses the surface and font, and
 * it reports scroll ranges and errors through callbacks set in the constructor. The canvas is
 * given to the model there and taken away in the destructor.
 */
#include "ui/cool_grid1.h"

#include <QAction>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/fonts.h"

namespace torqvista {

namespace {

// ClassicFont supplies face, size and weight; the three style flags are set here afterwards.
QFont ToQFont(const GridFont& f) {
    QFont font = ClassicFont(QString::fromStdString(f.Name), f.Size, f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.Strikethrough);
    return font;
}

}  // namespace

// Draws the model's paint on the three surfaces.
class CoolGrid1::Canvas : public GridCanvas {
  public:
    explicit Canvas(CoolGrid1& owner) : owner_(owner) {}

    void Box(GridSurface surface, int x1, int y1, int x2, int y2, std::uint32_t fill,
             std::uint32_t outline) override {
        // The fill goes first so that the outline drawn after it stays visible on the box's edge.
        DrawingSurface* s = Surface(surface);
        s->filledBox(x1, y1, x2, y2, fill);
        s->box(x1, y1, x2, y2, outline);
    }
    void Frame(GridSurface surface, int x1, int y1, int x2, int y2, std::uint32_t colour) override {
        Surface(surface)->box(x1, y1, x2, y2, colour);
    }
    void Text(GridSurface surface, int x, int y, std::string_view text, std::uint32_t colour,
              bool bold) override {
        DrawingSurface* s = Surface(surface);
        const CoolGridModel& model = owner_.model_;
        QFont font =
            ToQFont(surface == GridSurface::Headers ? model.FontHeader() : model.FontCell());
        // Header captions are bold exactly when sorted; cells keep their font's own weight.
        if (surface == GridSurface::Headers) font.setBold(bold);
        // The font is set only when it differs, so a run of texts in one font leaves the surface's
        // font alone.
        if (s->font() != font) s->setFont(font);
        s->setForeColor(colour);
        s->textOut(x, y, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    void Marker(int x, int rowTop, int rowHeight, std::uint32_t colour) override {
        // The marker is always drawn on the side bar, whatever surface the model is painting.
        DrawingSurface* s = owner_.sidebar_;
        const std::vector<MarkerRun>& shape = MarkerShape();
        // Runs are in row order, so the last one gives the height; an empty shape has height 0.
        const int height = shape.empty() ? 0 : shape.back().row + 1;
        // Centred between the row's top line and the next row's, never over either.
        const int first = rowTop + 1 + std::max(0, (rowHeight - 1 - height) / 2);
        for (const MarkerRun& run : shape) {
            const int y = first + run.row;
            // A shape taller than the row is cut at the row's last pixel line rather than drawn
            // over the next row.
            if (y >= rowTop + rowHeight) break;
            s->line(x + run.left, y, x + run.right, y, colour);
        }
    }
    void Show(GridSurface surface) override { Surface(surface)->update(); }

  private:
    // One row of the triangle's pixels, from its top row, in columns of the character cell.
    struct MarkerRun {
        int row, left, right;
    };

    // The symbol face's "4" where the face is used, else the same right-pointing triangle as it
    // shows at 9.75 points: 4 pixels wide and 8 high, 5 pixels right of the cell's left edge.
    const std::vector<MarkerRun>& MarkerShape() {
        const QFont font = owner_.sidebar_->font();
        // The key is empty while the symbol face is unused, so then a font change does not cause
        // the glyph to be measured again.
        const QString key = owner_.symbolFont_ ? font.key() : QString();
        if (!markerShape_.empty() && key == markerKey_) return markerShape_;
        markerKey_ = key;
        markerShape_.clear();
        if (owner_.symbolFont_) markerShape_ = GlyphRuns(font, QStringLiteral("4"));
        // Also taken when the glyph drew no ink, so the marker is never empty.
        if (markerShape_.empty()) {
            // Right ends 5 + min(row, 7 − row) run 5, 6, 7, 8, 8, 7, 6, 5 from top to bottom: a
            // triangle pointing right, widest (columns 5 to 8) in its middle two rows.
            for (int row = 0; row < 8; ++row)
                markerShape_.push_back({row, 5, 5 + std::min(row, 7 - row)});
        }
        return markerShape_;
    }

    // The inked pixels of a text's glyphs as runs per row, rows counted from the topmost ink.
    static std::vector<MarkerRun> GlyphRuns(const QFont& font, const QString& text) {
        const TextPlacement placement = MeasureTextPlacement(font);
        // A square of four line heights, taking 8 as the least height, so at least 32 pixels on a
        // side.
        const int size = 4 * std::max(QFontMetrics(font).height(), 8);
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        DrawCellText(p, QPoint(0, 0), font, placement, text);
        p.end();
        std::vector<MarkerRun> runs;
        int top = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Any pixel that is not pure white counts as ink, anti-aliased grey included.
                if (line[x] == qRgb(255, 255, 255)) continue;
                if (top < 0) top = y;
                // Pixels are scanned left to right, so one right after the last run's end on the
                // same row lengthens that run. Example: ink at x 5, 6 and 7 on one row gives a
                // single run from 5 to 7.
                if (!runs.empty() && runs.back().row == y - top && runs.back().right == x - 1) {
                    runs.back().right = x;
                } else {
                    runs.push_back({y - top, x, x});
                }
            }
        }
        return runs;
    }

    // Cells, and any value not named here, go to the cell surface.
    DrawingSurface* Surface(GridSurface surface) const {
        switch (surface) {
            case GridSurface::Headers:
                return owner_.headers_;
            case GridSurface::SideBar:
                return owner_.sidebar_;
            case GridSurface::Cells:
                break;
        }
        return owner_.grid_;
    }
    CoolGrid1& owner_;
    QString markerKey_;
    std::vector<MarkerRun> markerShape_;
};

CoolGrid1::CoolGrid1(QWidget* parent) : QWidget(parent), canvas_(std::make_unique<Canvas>(*this)) {
    // The child surfaces and scroll bars take no focus, so key presses come to this widget.
    setFocusPolicy(Qt::StrongFocus);

    outset_ = new QFrame(this);
    outset_->setObjectName(QStringLiteral("outset"));
    outset_->setFrameShape(QFrame::Box);
    // The outline frame lets clicks through to the parts beneath it.
    outset_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto makeSurface = [this](const char* name) {
        auto* s = new DrawingSurface(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setScaleMode(ScaleMode::Pixels);
        s->setBorder(false);
        s->setFocusPolicy(Qt::NoFocus);
        return s;
    };
    headers_ = makeSurface("headers");
    sidebar_ = makeSurface("sidebar");
    grid_ = makeSurface("grid");
    // The cell area overlaps the header's bottom line and the side bar's right edge by one pixel;
    // those black outlines lie on top, so each part keeps its whole outline.
    sidebar_->raise();
    headers_->raise();
    headers_->setMouseTracking(true);  // the sizing pointer shows before a button is pressed
    headers_->setFont(ToQFont(model_.FontHeader()));
    grid_->setFont(ToQFont(model_.FontCell()));
    // Whether the symbol marker is used is decided before the side bar gets that face.
    setMarkerFromSymbolFont(true);
    sidebar_->setFont(ClassicFont(QStringLiteral("Webdings"), 9.75));

    auto makeScroll = [this](Qt::Orientation orientation, const char* name) {
        auto* bar = new QScrollBar(orientation, this);
        bar->setObjectName(QString::fromLatin1(name));
        // Until the model reports its ranges, each bar holds the single value 1.
        bar->setRange(1, 1);
        bar->setValue(1);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setFocusPolicy(Qt::NoFocus);
        return bar;
    };
    hscroll_ = makeScroll(Qt::Horizontal, "HScroll1");
    vscroll_ = makeScroll(Qt::Vertical, "VScroll1");
    // The scroll bars cover the right edge of the cell area.
    hscroll_->raise();
    vscroll_->raise();
    outset_->lower();

    dsmenu_ = new QMenu(this);
    dsmenu_->setObjectName(QStringLiteral("dsmenu"));
    // These menu texts are shown in Czech in every language.
    QAction* save = dsmenu_->addAction(QStringLiteral("Ulož nastavení"));
    save->setObjectName(QStringLiteral("menuSave"));
    QAction* restore = dsmenu_->addAction(QStringLiteral("Obnov nastavení"));
    restore->setObjectName(QStringLiteral("menuDefault"));
    dsmenu_->addSeparator()->setObjectName(QStringLiteral("menucara"));
    // This item has no handler: choosing it only closes the menu.
    QAction* close = dsmenu_->addAction(QStringLiteral("Zavři menu"));
    close->setObjectName(QStringLiteral("menuClose"));
    connect(save, &QAction::triggered, this, [this] { model_.MenuSave(); });
    connect(restore, &QAction::triggered, this, [this] { model_.MenuDefault(); });

    model_.Name = "CoolGrid1";
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        if (!name.isEmpty()) model_.Name = name.toStdString();
    });
    const QString point = QLocale::system().decimalPoint();
    // Example: a Czech locale gives ','. A character with no Latin-1 form becomes 0 through
    // toLatin1 and is replaced by '.' below, as an empty decimal point is here.
    model_.decimalSeparator = point.isEmpty() ? '.' : point.at(0).toLatin1();
    if (model_.decimalSeparator == 0) model_.decimalSeparator = '.';
    model_.SetCanvas(canvas_.get());
    model_.scrollBarsChanged = [this] { SyncScrollBars(); };
    model_.showMessage = [this](const std::string& text, const std::string& title) {
        // exec is modal, so the model's call returns only after the user closes the box.
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                        QString::fromStdString(text), QMessageBox::Ok, this);
        box.exec();
    };

    connect(vscroll_, &QScrollBar::valueChanged, this,
            [this](int v) { model_.SetVScrollValue(v); });
    connect(hscroll_, &QScrollBar::valueChanged, this,
            [this](int v) { model_.SetHScrollValue(v); });

    connect(grid_, &DrawingSurface::mousePressed, this,
            [this](Qt::MouseButton button, Qt::MouseButtons, double x, double y) {
                // std::floor rather than a cast, so a point such as x = −0.5 gives −1 instead of
                // 0.
                if (button == Qt::LeftButton)
                    model_.SelectAt(static_cast<int>(std::floor(x)),
                                    static_cast<int>(std::floor(y)));
            });
    connect(grid_, &DrawingSurface::mouseMoved, this,
            [this](Qt::MouseButtons buttons, double x, double y) {
                // While the left button is held, each move selects at the pointer again.
                if (buttons & Qt::LeftButton)
                    model_.SelectAt(static_cast<int>(std::floor(x)),
                                    static_cast<int>(std::floor(y)));
            });
    connect(grid_, &DrawingSurface::mouseReleased, this,
            [this](Qt::MouseButton button, Qt::MouseButtons, double x, double y) {
                if (button == Qt::RightButton) {
                    // The menu opens at the release point in screen coordinates, and the model
                    // gets no release call for that click.
                    dsmenu_->popup(grid_->mapToGlobal(QPointF(x, y)).toPoint());
                    return;
                }
                model_.CellsReleased(false);
            });
    connect(grid_, &DrawingSurface::doubleClicked, this, [this] { model_.CellsDoubleClicked(); });
    // On the side bar a press of any button selects.
    connect(sidebar_, &DrawingSurface::mousePressed, this,
            [this](Qt::MouseButton, Qt::MouseButtons, double x, double y) {
                model_.SelectAt(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
            });
    connect(headers_, &DrawingSurface::mouseMoved, this,
            [this](Qt::MouseButtons buttons, double x, double) {
                // Moves reach the model with or without a held button, so the sizing pointer can
                // show before a press; the cursor is then brought up to date.
                model_.HeaderMove(static_cast<int>(std::floor(x)), buttons & Qt::LeftButton);
                UpdatePointer();
            });
    connect(headers_, &DrawingSurface::mouseReleased, this,
            [this](Qt::MouseButton, Qt::MouseButtons, double x, double) {
                model_.HeaderRelease(static_cast<int>(std::floor(x)));
                UpdatePointer();
            });

    // ApplyGeometry places the children at once from the model's current geometry instead of
    // waiting for a resize event.
    resize(332, 203);
    ApplyGeometry();
}

CoolGrid1::~CoolGrid1() {
    // A control being destroyed raises no more events and draws nothing.
    model_.events = {};
    // The canvas is detached here, before canvas_ is destroyed along with the other members.
    model_.SetCanvas(nullptr);
}

void CoolGrid1::setSettingsStore(SettingsStore* store, const QString& formName,
                                 const QString& application) {
    // The form and control names are set before SetSettingsStore runs; an empty object name keeps
    // the model's current name.
    model_.FormName = formName.toStdString();
    if (!objectName().isEmpty()) model_.Name = objectName().toStdString();
    model_.SetSettingsStore(store, application.toStdString());
}

void CoolGrid1::setMarkerFromSymbolFont(bool use) {
    // Without an installed Webdings family, the fallback triangle is drawn whatever was asked.
    symbolFont_ = use && QFontDatabase::families().contains(QStringLiteral("Webdings"));
}

void CoolGrid1::SyncScrollBars() {
    for (auto [bar, state] :
         {std::pair{vscroll_, &model_.VScroll()}, std::pair{hscroll_, &model_.HScroll()}}) {
        // Blocking signals keeps setValue from calling back into SetVScrollValue or
        // SetHScrollValue; Max is kept no smaller than Min.
        const QSignalBlocker block(bar);
        bar->setRange(state->Min, std::max(state->Max, state->Min));
        bar->setValue(state->Value);
    }
}

void CoolGrid1::UpdatePointer() {
    const Qt::CursorShape shape =
        model_.Pointer() == HeaderPointer::SizeWE ? Qt::SizeHorCursor : Qt::ArrowCursor;
    // The cursor is set only when its shape changes.
    if (headers_->cursor().shape() != shape) headers_->setCursor(shape);
}

void CoolGrid1::ApplyGeometry() {
    const GridGeometry& g = model_.Geometry();
    auto place = [](QWidget* w, const GridRect& r) { w->setGeometry(r.x, r.y, r.width, r.height); };
    place(headers_, g.headers);
    place(sidebar_, g.sidebar);
    place(grid_, g.grid);
    place(hscroll_, g.hscroll);
    place(vscroll_, g.vscroll);
    place(outset_, g.outset);
}

void CoolGrid1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The model works out the layout for the new size first; ApplyGeometry then moves the children
    // to it.
    model_.Resize(width(), height());
    ApplyGeometry();
}

void CoolGrid1::keyPressEvent(QKeyEvent* event) {
    GridKey key = GridKey::Other;
    switch (event->key()) {
        case Qt::Key_Up:
            key = GridKey::Up;
            break;
        case Qt::Key_Down:
            key = GridKey::Down;
            break;
        case Qt::Key_Left:
            key = GridKey::Left;
            break;
        case Qt::Key_Right:
            key = GridKey::Right;
            break;
        default:
            break;
    }
    // Every key reaches the model, non-arrow keys as Other; only those are also passed to QWidget,
    // which lets them go on to the parent, while arrow keys stay here.
    model_.KeyDown(key);
    if (key == GridKey::Other) QWidget::keyPressEvent(event);
}

void CoolGrid1::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // A popup (the layout menu, a menu of the window) that closes hands the focus back to a
    // control that never lost it.
    if (event->reason() == Qt::PopupFocusReason && model_.HasFocus()) return;
    model_.FocusIn();
}

void CoolGrid1::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // An open popup menu keeps the keyboard focus where it was: no ExitFocus, the selected row
    // stays highlighted.
    if (event->reason() == Qt::PopupFocusReason) return;
    model_.FocusOut();
}

}  // namespace torqvista
