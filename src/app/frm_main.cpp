#include "app/frm_main.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <span>
#include <thread>

#include "analysis/mouse_buttons.h"
#include "analysis/rpm_grid.h"
#include "analysis/signal_view.h"
#include "analysis/speed_chart_axis.h"
#include "analysis/speed_chart_drawing.h"
#include "analysis/speed_chart_geometry.h"
#include "analysis/speed_chart_mouse.h"
#include "analysis/stretch_sampling.h"
#include "analysis/threshold_lines.h"
#include "app/frmhelp.h"
#include "app/maker_contact.h"
#include "base/colors.h"
#include "base/numbers.h"
#include "power/power_update.h"
#include "power/stretch_resolution.h"
#include "recordings/recording_loader.h"
#include "ui/fonts.h"
#include "ui/power_chart_surface.h"
#include "ui/user_locale.h"
#include "ui/widget_translation.h"

namespace torqvista {
namespace {

// Phases of the analysis as the progress frame tells them apart.
constexpr int kDetectingPhase = 1;
constexpr int kCheckingOutliersPhase = 2;

// Twips of the design as pixels.
int Px(double twips) { return static_cast<int>(RoundHalfEven(twips / kTwipsPerPixel)); }

void Place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QColor VbColor(std::uint32_t value) {
    const RgbColor c = DecodeColor(value).value_or(RgbColor{});
    return QColor(c.r, c.g, c.b);
}

void SetBackground(QWidget* w, std::uint32_t color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, VbColor(color));
    p.setColor(QPalette::Base, VbColor(color));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetForeground(QWidget* w, std::uint32_t color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, VbColor(color));
    p.setColor(QPalette::Text, VbColor(color));
    w->setPalette(p);
}

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

QFont SansSerif() { return ClassicFont(QStringLiteral("MS Sans Serif"), 8.25); }
QFont TahomaBold() { return ClassicFont(QStringLiteral("Tahoma"), 8.25, true); }

// The speed chart's place in its frame, in twips; the markers' offsets count from its left edge.
constexpr double kPctLeft = 405;
constexpr double kPctTop = 570;

}  // namespace

frm_main::frm_main(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent),
      m_(services.measurement),
      state_(m_.state()),
      vars_(m_.vars()),
      trans_(services.trans),
      settings_(services.settings),
      chooser_(services.chooser),
      messages_(services.messages),
      version_(services.version) {
    setObjectName(QStringLiteral("frm_main"));
    m_.StartWindow();
    setFont(SansSerif());
    setWindowTitle(QStringLiteral(" Torqvista - Velmora 2008 - ") +
                   QString::fromLatin1(kMakerWebAddress));
    BuildControls();
    BuildMenus();
    progressTimer_.setInterval(30);
    connect(&progressTimer_, &QTimer::timeout, this, &frm_main::UpdateProgressBar);
    StartUp();
    ConnectHandlers();
    // Fixed single border, no maximise button: the window is its layout's size (the thin border
    // is a Windows notion; elsewhere the fixed size alone keeps the frame from resizing).
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    adjustSize();
    setFixedSize(sizeHint());
}

frm_main::~frm_main() {
    // The worker must not outlive what it reports to.
    command_.Cancel();
    SetWaitCursor(false);
}

void frm_main::SetWaitCursor(bool wait) {
    if (wait == waitCursor_) return;
    waitCursor_ = wait;
    if (wait) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void frm_main::BuildControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client_);

    auto label = [](QWidget* parent, const char* name, const QString& text, double l, double t,
                    double w, double h) {
        auto* lab = new QLabel(text, parent);
        lab->setObjectName(QString::fromLatin1(name));
        Place(lab, l, t, w, h);
        return lab;
    };
    auto frame = [](QWidget* parent, const char* name, const QString& title, double l, double t,
                    double w, double h) {
        auto* box = new QGroupBox(title, parent);
        box->setObjectName(QString::fromLatin1(name));
        Place(box, l, t, w, h);
        return box;
    };
    auto surface = [](QWidget* parent, const char* name, double l, double t, double w, double h,
                      bool border, ScaleMode mode, std::uint32_t back) {
        auto* s = new DrawingSurface(parent);
        s->setObjectName(QString::fromLatin1(name));
        s->setBorder(border);
        s->setGeometryTwips(static_cast<int>(l), static_cast<int>(t), static_cast<int>(w),
                            static_cast<int>(h));
        s->setScaleMode(mode);
        s->setBackColor(back);
        return s;
    };
    auto marker = [](QWidget* parent, const char* name, std::uint32_t color, double l, double t,
                     double w, double h) {
        auto* m = new QWidget(parent);
        m->setObjectName(QString::fromLatin1(name));
        SetBackground(m, color);
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
        Place(m, l, t, w, h);
        return m;
    };
    auto box = [this](QWidget* parent, const char* name, const char* text, double l, double t,
                      double w, double h, QLabel* lab) {
        auto* e = new QLineEdit(QString::fromUtf8(text), parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Place(e, l, t, w, h);
        boxes_[name] = e;
        if (lab != nullptr) {
            boxLabels_[e] = lab;
            // The label names the box to assistive technology (the wheel's label its first box).
            if (lab->buddy() == nullptr) lab->setBuddy(e);
        }
        return e;
    };
    const std::uint32_t buttonFace = SystemColor(kColorButtonFace);

    // [ Analýza dat ]: the speed chart, its markers and the detection thresholds.
    frmana_ = frame(client_, "frmana", QStringLiteral("[ Analýza dat ]"), 60, 120, 8280, 4995);
    label(frmana_, "Label2", QStringLiteral("Čas v sekundách >"), 405, 330, 1500, 210);
    Label6_ = label(frmana_, "Label6", QString(), 1950, 330, 6075, 210);
    Label6_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* rpmLabel = label(frmana_, "Label3", QStringLiteral("^ O t á č k y"), 165, 570, 135, 3000);
    rpmLabel->setWordWrap(true);
    rpmLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pct_ =
        surface(frmana_, "pct", kPctLeft, kPctTop, 7620, 3780, true, ScaleMode::Pixels, 0x00E0E0E0);
    pct_->setFont(TahomaBold());
    limit1_ =
        marker(frmana_, "limit1", 0x000000FF, kPctLeft + limit1Twips_, kPctTop - 30, 15, 3840);
    limit2_ =
        marker(frmana_, "limit2", 0x000000FF, kPctLeft + limit2Twips_, kPctTop - 30, 15, 3840);
    posit_ = marker(frmana_, "posit", 0x00C0C000, kPctLeft + positTwips_, kPctTop - 30, 15, 3840);

    auto* peakLabel =
        label(frmana_, "Label4", QStringLiteral("Hodnota špičky >"), 405, 4560, 1245, 225);
    auto* spicka = box(frmana_, "txtspicka", "40", 1650, 4500, 450, 285, peakLabel);
    SetBackground(spicka, 0x00C0C0FF);
    auto* restLabel =
        label(frmana_, "Label5", QStringLiteral("Klidová hodnota <"), 2400, 4560, 1290, 225);
    auto* klid = box(frmana_, "txtklid", "20", 3705, 4500, 450, 285, restLabel);
    SetBackground(klid, 0x00C0FFC0);
    auto* durationLabel = label(frmana_, "Label7", QStringLiteral("po dobu               vzorků"),
                                4440, 4560, 2000, 225);
    auto* vzorku = box(frmana_, "txtvzorku", "60", 5070, 4500, 450, 285, durationLabel);
    SetBackground(vzorku, 0x00FFFFC0);
    // Never shown: the accuracy display of an earlier version.
    label(frmana_, "Label8", QStringLiteral("Přesnost:"), 6600, 4560, 700, 225)->hide();
    label(frmana_, "Label9", QStringLiteral("[ Nepřesnost :                 ]"), 6600, 4560, 1600,
          225)
        ->hide();
    label(frmana_, "Label10", QStringLiteral("0"), 7400, 4560, 300, 225)->hide();
    auto* text1 = new QLineEdit(QStringLiteral("7"), frmana_);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->hide();

    Frame1_ = frame(frmana_, "Frame1", QStringLiteral("[ Analyzuji ]"), 555, 2040, 7335, 720);
    Picture1_ = new QFrame(Frame1_);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    static_cast<QFrame*>(Picture1_)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    static_cast<QFrame*>(Picture1_)->setLineWidth(2);
    SetBackground(Picture1_, buttonFace);
    Place(Picture1_, 112, 270, 7110, 315);
    Picture2_ = new QWidget(Picture1_);
    Picture2_->setObjectName(QStringLiteral("Picture2"));
    SetBackground(Picture2_, 0x00800000);
    Picture2_->setGeometry(2, 2, 0, Px(270));
    Frame1_->hide();

    // [ Signal ]: the signal view with its threshold lines and the detection mode.
    Frame4_ = frame(client_, "Frame4", QStringLiteral("[ Signal ]"), 60, 5130, 4560, 3165);
    podobu_ = new QLabel(Frame4_);
    podobu_->setObjectName(QStringLiteral("podobu"));
    podobu_->setFrameStyle(QFrame::Box | QFrame::Plain);
    {
        QPalette p = podobu_->palette();
        p.setColor(QPalette::Window, VbColor(0x00FFFF00));
        p.setColor(QPalette::WindowText, VbColor(0x00808000));
        podobu_->setPalette(p);
        podobu_->setAutoFillBackground(true);
    }
    Place(podobu_, 105, 330 - 45, 900, 2715 + 105);
    Picture3_ =
        surface(Frame4_, "Picture3", 105, 330, 4350, 2715, true, ScaleMode::Twips, buttonFace);
    digsig_ = new QLabel(QStringLiteral("Digitální signál"), Picture3_);
    digsig_->setObjectName(QStringLiteral("digsig"));
    digsig_->setFont(ClassicFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    SetBackground(digsig_, 0x000000FF);
    SetForeground(digsig_, 0x0000FFFF);
    digsig_->setAlignment(Qt::AlignCenter);
    Place(digsig_, 1200, 1170, 1950, 300);
    digsig_->hide();
    hilimit_ = marker(Frame4_, "hilimit", 0x000000FF, 75, 0, 4425, 15);
    lolimit_ = marker(Frame4_, "lolimit", 0x0000C000, 75, 0, 4425, 15);
    hilimit2_ = marker(Frame4_, "hilimit2", 0x000000FF, 75, 0, 4425, 15);
    lolimit2_ = marker(Frame4_, "lolimit2", 0x0000C000, 75, 0, 4425, 15);
    Check1_ = new QCheckBox(QStringLiteral("TTL logika"), Frame4_);
    Check1_->setObjectName(QStringLiteral("Check1"));
    Place(Check1_, 1020, 0, 1140, 225);
    Check1_->setEnabled(false);
    Check2_ = new QCheckBox(QStringLiteral("Invertovat"), client_);
    Check2_->setObjectName(QStringLiteral("Check2"));
    Place(Check2_, 2280, 5130, 1140, 225);
    Check2_->hide();

    // [ Impulzy ]: the pulse view.
    Frame5_ = frame(client_, "Frame5", QStringLiteral("[ Impulzy ]"), 4680, 5130, 3660, 3165);
    pct4_ = surface(Frame5_, "pct4", 105, 315, 3435, 2730, true, ScaleMode::Twips, 0x00FFFFFF);

    // [ Výkonové charakteristiky ]: the power chart, the unit and the vehicle data.
    Frame2_ = frame(client_, "Frame2", QStringLiteral("[ Výkonové charakteristiky ]"), 8385, 120,
                    4965, 6585);
    auto* power = label(Frame2_, "Label11", QStringLiteral("^ V ý k o n"), 195, 660, 135, 3000);
    power->setWordWrap(true);
    power->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetForeground(power, 0x000000FF);
    auto* torque = label(Frame2_, "Label12", QStringLiteral("^ M o m e n t"), 4650, 660, 135, 3300);
    torque->setWordWrap(true);
    torque->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetForeground(torque, 0x0000C000);
    label(Frame2_, "Label13", QStringLiteral("Otáčky >"), 3465, 4350, 1050, 225)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Shown over the power chart while its results cannot be right (the chart's view too coarse
    // for the stretch).
    Label14_ =
        label(Frame2_, "Label14", QStringLiteral("Výsledky jsou chybné !"), 1200, 2400, 2400, 300);
    SetBackground(Label14_, 0x000000FF);
    SetForeground(Label14_, 0x00FFFFFF);
    Label14_->setAlignment(Qt::AlignCenter);
    Label14_->hide();
    auto* unitLabel = label(Frame2_, "Label15", QStringLiteral("Zobrazit v "), 120, 4425, 780, 225);
    Combo1_ = new QComboBox(Frame2_);
    // A list is named by its value on some platforms; the label's relation carries its caption.
    unitLabel->setBuddy(Combo1_);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->addItem(QStringLiteral("kW"), 0);
    Combo1_->addItem(QStringLiteral("HP"), 1);
    Combo1_->addItem(QStringLiteral("PS"), 2);
    Place(Combo1_, 900, 4365, 900, 315);
    Combo1_->setEnabled(false);

    struct Row {
        const char* labelName;
        const char* caption;
        const char* boxName;
        const char* text;
    };
    const Row left[] = {{"Label16", "Stálý převod:", "txtprev1", "3.9"},
                        {"Label17", "Převod stupně:", "txtprev2", "3.8"},
                        {"Label18", "Váha vozu v kg:", "tvaha", "1000"},
                        {"Label19", "Čelní plocha vozu:", "txtplocha", "1715"},
                        {"Label20", "Koeficient tření:", "txttreni", "0.32"},
                        {"Label21", "Ztráty v %", "txtztr", "15"}};
    const Row right[] = {{"Label22", "Teplota vzduchu:", "txtteplota", "25"},
                         {"Label23", "Tlak vzduchu hpa:", "txttlak", "1018"},
                         {"Label24", "Nadmořská výška:", "txtvyska", "350"},
                         {"Label25", "Impulzů za otáčku:", "txpomer", "2"}};
    double y = 4770;
    for (const Row& r : left) {
        auto* lab =
            label(Frame2_, r.labelName, QString::fromUtf8(r.caption), 120, y + 45, 1350, 225);
        box(Frame2_, r.boxName, r.text, 1485, y, 645, 285, lab);
        y += 300;
    }
    y = 4770;
    for (const Row& r : right) {
        auto* lab =
            label(Frame2_, r.labelName, QString::fromUtf8(r.caption), 2280, y + 45, 1380, 225);
        box(Frame2_, r.boxName, r.text, 3675, y, 645, 285, lab);
        y += 300;
    }
    // The wheel: rim " x width / profile, the separators on one label behind the boxes.
    auto* wheel = label(Frame2_, "Label26", QStringLiteral("Rozměr kola:"), 2280, y + 45, 945, 225);
    auto* r1 = box(Frame2_, "r1", "13", 3300, y, 330, 285, wheel);
    // One label holds the separators; the width and profile boxes sit in its gaps.
    const QString separators = QStringLiteral("\" x          /");
    auto* gaps = label(Frame2_, "Label27", separators, 0, y + 45, 1200, 225);
    const QFontMetrics metrics(gaps->font());
    gaps->move(r1->geometry().right() + 3, gaps->y());
    auto* r2 = box(Frame2_, "r2", "165", 0, y, 420, 285, wheel);
    r2->move(gaps->x() + metrics.horizontalAdvance(QStringLiteral("\" x ")) + 1, r2->y());
    auto* r3 = box(Frame2_, "r3", "70", 0, y, 360, 285, wheel);
    r3->move(gaps->x() + metrics.horizontalAdvance(separators) + 3, r3->y());
    gaps->resize(metrics.horizontalAdvance(separators) + 2, gaps->height());
    for (const char* name : {"txtprev1", "txtprev2", "r1", "r2", "r3", "tvaha", "txtplocha",
                             "txttreni", "txtztr", "txtteplota", "txttlak", "txtvyska", "txpomer"})
        boxes_[name]->setEnabled(false);

    // [ Data ]: the results table.
    Frame3_ = frame(client_, "Frame3", QStringLiteral("[ Data ]"), 8385, 6720, 4965, 1575);
    CoolGrid11_ = new CoolGrid1(Frame3_);
    CoolGrid11_->setObjectName(QStringLiteral("CoolGrid11"));
    Place(CoolGrid11_, 90, 225, 4785, 1260);
    CoolGrid11_->model().DisableSort = true;
    CoolGrid11_->model().SetRowHeight(14);
    GridFont gridFont;  // MS Sans Serif 8.25, Central European
    CoolGrid11_->model().SetFontCell(gridFont);
    CoolGrid11_->model().SetFontHeader(gridFont);
    CoolGrid11_->setSettingsStore(&settings_, objectName());

    // The power chart lies on the window, over its frame.
    pct2_ = new DrawingSurface(client_);
    pct2_->setObjectName(QStringLiteral("pct2"));
    ConfigurePowerChartSurface(*pct2_);
    pct2_->move(Px(kPct2Rect.left), Px(kPct2Rect.top));
    pct2_->setEnabled(false);

    // Off-screen work surfaces below the client area.
    pcttmp_ = surface(client_, "pcttmp", 0, kClientHeight * 15 + 150, 7620, 3780, true,
                      ScaleMode::Pixels, 0x00E0E0E0);
    pcttmp_->hide();
    pcttmp2_ = surface(client_, "pcttmp2", 7800, kClientHeight * 15 + 150, 4335, 3495, false,
                       ScaleMode::Twips, 0x00FFFFFF);

    // The button row.
    struct ButtonDef {
        const char* name;
        const char* caption;
        const char* tip;
        bool enabled;
    };
    const ButtonDef defs[] = {
        {"MyButton3", "Otevři soubor", "Otevře audio vzorek WAV nebo digitální vzorek DIG", true},
        {"MyButton1", "Analyzuj", "Provede analýzu vzorku", false},
        {"MyButton2", "Ulož digitálně",
         "Uloží soubor jako digitální audiovzorek WAV (např pro import do Vorlane)", false},
        {"MyButton8", "Ulož digitálně 2",
         "Uloží vzorek digitálně jako DIG (300x menší velikost než audio vzorek)", false},
        {"MyButton4", "Export data", "Exportuje data pro graf", false},
        {"MyButton7", "Export graf", "Uloží graf ve formátu BMP", false},
        {"MyButton11", "Tisk výsledků", "Vytiskne výsledky", false},
        {"MyButton9", "Informace", "", true},
        {"MyButton5", "Konec", "", true},
    };
    int x = 60;
    for (const ButtonDef& d : defs) {
        auto* b = new MyButton(QString::fromUtf8(d.caption), client_);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setToolTip(QString::fromUtf8(d.tip));
        b->setFont(SansSerif());
        b->setEnabled(d.enabled);
        Place(b, x, 8400, 1410, 375);
        buttons_[d.name] = b;
        x += 1485;
    }
    auto* hidden = new MyButton(QStringLiteral("Vypočti výkon"), client_);
    hidden->setObjectName(QStringLiteral("MyButton6"));
    hidden->setToolTip(QStringLiteral("Vypočte výkon a kroutící moment"));
    hidden->hide();
    buttons_["MyButton6"] = hidden;

    // The large power chart covers nearly the whole window while it shows.
    Frame6_ = frame(client_, "Frame6", QStringLiteral("[ Výkonová charakteristika ]"), 60, 60,
                    13305, 8745);
    pct22_ = surface(Frame6_, "pct22", 75, 255, 13155, 8400, true, ScaleMode::Pixels, 0x00FFFFFF);
    Frame6_->hide();
    // Frames that cover others paint their own background.
    SetBackground(Frame6_, buttonFace);
    SetBackground(Frame1_, buttonFace);

    pctCanvas_ = std::make_unique<SurfaceCanvas>(*pct_);
    pct2Canvas_ = std::make_unique<SurfaceCanvas>(*pct2_);
    pct22Canvas_ = std::make_unique<SurfaceCanvas>(*pct22_);
    pct4Canvas_ = std::make_unique<SurfaceCanvas>(*pct4_);
    picture3Canvas_ = std::make_unique<SurfaceCanvas>(*Picture3_);
    pcttmpCanvas_ = std::make_unique<SurfaceCanvas>(*pcttmp_);
    pcttmp2Canvas_ = std::make_unique<SurfaceCanvas>(*pcttmp2_);

    // Stacking: the band behind the signal view, the threshold lines and markers over it.
    podobu_->lower();
    for (QWidget* w : {hilimit_, lolimit_, hilimit2_, lolimit2_, limit1_, limit2_, posit_})
        w->raise();
    Frame1_->raise();
    Check2_->raise();
    pct2_->raise();
    Label14_->setParent(client_);
    Label14_->move(Frame2_->x() + Label14_->x(), Frame2_->y() + Label14_->y());
    Label14_->raise();
    Frame6_->raise();
}

void frm_main::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menubar"));
    auto action = [this](QMenu* menu, const char* name, const QString& text) {
        auto* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setParent(this);
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("Soubor"));
    file->setObjectName(QStringLiteral("mnusoubor"));
    file->menuAction()->setObjectName(QStringLiteral("mnusoubor"));
    mnuopen_ = action(file, "mnuopen", QStringLiteral("Otevřít"));
    mnuanalyze_ = action(file, "mnuanalyze", QStringLiteral("Analyzovat"));
    mnuanalyze_->setVisible(false);
    mnuanalyze_->setEnabled(false);
    mnukonec_ = action(file, "mnukonec", QStringLiteral("Ukonči aplikaci"));
    QMenu* view = bar->addMenu(QStringLiteral("Zobrazení"));
    view->setObjectName(QStringLiteral("mnuview"));
    view->menuAction()->setObjectName(QStringLiteral("mnuview"));
    mnuzoomstretch_ = action(view, "mnuzoomstretch", QStringLiteral("Přiblížit úsek"));
    mnuzoomstretch_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    mnuzoomall_ = action(view, "mnuzoomall", QStringLiteral("Celý záznam"));
    mnuzoomall_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // The window's shortcuts work whichever control has the focus.
    addAction(mnuzoomstretch_);
    addAction(mnuzoomall_);
    SetViewCommandsEnabled(false);
    QMenu* lang = bar->addMenu(QStringLiteral("Language"));
    lang->setObjectName(QStringLiteral("mnulang"));
    lang->menuAction()->setObjectName(QStringLiteral("mnulang"));
    mnuenglish_ = action(lang, "mnuenglish", QStringLiteral("English"));
    mnuczech_ = action(lang, "mnuczech", QStringLiteral("Česky"));
    mnuslovak_ = action(lang, "mnuslovak", QStringLiteral("Slovenčina"));
    mnuinfo_ = bar->addAction(QStringLiteral("Informace"));
    mnuinfo_->setObjectName(QStringLiteral("mnuinfo"));
}

void frm_main::UpdateAccessibleNames() {
    for (auto [name, b] : buttons_) b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    for (QCheckBox* c : {Check1_, Check2_}) c->setAccessibleName(c->text());
    for (auto [box, lab] : boxLabels_) box->setAccessibleName(lab->text().simplified());
    Combo1_->setAccessibleName(findChild<QLabel*>(QStringLiteral("Label15"))->text().simplified());
    // A frame inside another would otherwise be announced by the outer frame's caption.
    for (QGroupBox* frame : findChildren<QGroupBox*>()) frame->setAccessibleName(frame->title());
    // A popup menu is announced by its own name: the caption of its menu bar item.
    for (QAction* a : menuBar()->actions()) {
        if (QMenu* menu = a->menu()) menu->setAccessibleName(a->text().remove(QLatin1Char('&')));
    }
    CoolGrid11_->setAccessibleName(Frame3_->title());
    for (DrawingSurface* s : {pct_, pct2_, pct22_, pct4_, Picture3_, pcttmp_, pcttmp2_})
        s->setAccessibleName(s->objectName());
    for (QWidget* w : {Picture1_, Picture2_, limit1_, limit2_, posit_, hilimit_, lolimit_,
                       hilimit2_, lolimit2_, static_cast<QWidget*>(podobu_)})
        w->setAccessibleName(w->objectName());
}

void frm_main::StartUp() {
    // 1. The version on the caption.
    setWindowTitle(windowTitle() + QStringLiteral(" - version %1.%2.%3")
                                       .arg(version_.major)
                                       .arg(version_.minor)
                                       .arg(version_.revision));
    // 2.-3. The language from the settings store; a store that cannot be read keeps it.
    if (auto pairs = settings_.ReadSection(kSettingsApplication, kSettingsSection)) {
        for (const auto& [key, value] : *pairs)
            if (key == kLanguageKey) trans_.Language = value;
    }
    // 4. Translation.
    WidgetTranslation adapter(this);
    trans_.TranslateForm(adapter);
    UpdateAccessibleNames();
    // 5.-7. The empty charts.
    DrawRpmGrid(8000);
    DrawPowerChartGrid(120, 120, 8000);
    state_.ChartsReady = true;
    // 8. Threshold lines.
    PlaceThresholdLines();
    // 9. The results table: four columns over one empty record.
    CoolGrid11_->events().PaintHeader = [this](std::uint32_t&, std::int16_t&, std::int16_t&,
                                               std::string& Value, std::string&) {
        Value = trans_.TranslateText(Value);
    };
    CoolGrid11_->setInitString(
        QStringLiteral("cas&Čas:75^otacky&Otáčky:75^vykon&Výkon:75^kroutak&Moment:75^"));
    CoolGrid11_->setDataSource(QStringLiteral("cas;otacky;vykon;kroutak;\r\n;;;;\r\n"));
    // 10. kW, with its click action.
    Combo1_->setCurrentIndex(0);
    Combo1_Click();
    RefreshLiveInputs();
}

void frm_main::ConnectHandlers() {
    auto button = [this](const char* name) { return buttons_.at(name); };
    connect(button("MyButton3"), &MyButton::Click, this, &frm_main::MyButton3_Click);
    connect(button("MyButton1"), &MyButton::Click, this, &frm_main::MyButton1_Click);
    connect(button("MyButton2"), &MyButton::Click, this, &frm_main::MyButton2_Click);
    connect(button("MyButton8"), &MyButton::Click, this, &frm_main::MyButton8_Click);
    connect(button("MyButton4"), &MyButton::Click, this, &frm_main::MyButton4_Click);
    connect(button("MyButton7"), &MyButton::Click, this, &frm_main::MyButton7_Click);
    connect(button("MyButton11"), &MyButton::Click, this, &frm_main::MyButton11_Click);
    connect(button("MyButton9"), &MyButton::Click, this, &frm_main::MyButton9_Click);
    connect(button("MyButton5"), &MyButton::Click, this, &frm_main::MyButton5_Click);
    connect(button("MyButton6"), &MyButton::Click, this, &frm_main::MyButton6_Click);
    connect(mnuopen_, &QAction::triggered, this, &frm_main::MyButton3_Click);
    connect(mnuanalyze_, &QAction::triggered, this, &frm_main::MyButton1_Click);
    connect(mnukonec_, &QAction::triggered, this, &frm_main::MyButton5_Click);
    connect(mnuinfo_, &QAction::triggered, this, &frm_main::MyButton9_Click);
    connect(mnuenglish_, &QAction::triggered, this, [this] { SwitchLanguage("EN"); });
    connect(mnuslovak_, &QAction::triggered, this, [this] { SwitchLanguage("SK"); });
    connect(mnuczech_, &QAction::triggered, this, [this] { SwitchLanguage("CZ"); });
    connect(mnuzoomstretch_, &QAction::triggered, this, &frm_main::ZoomToStretch);
    connect(mnuzoomall_, &QAction::triggered, this, &frm_main::ShowWholeRecording);

    for (const char* name : {"txtprev1", "txtprev2", "r1", "r2", "r3", "tvaha", "txtplocha",
                             "txttreni", "txtztr", "txtteplota", "txttlak", "txtvyska"})
        connect(boxes_.at(name), &QLineEdit::textChanged, this, &frm_main::MyButton6_Click);
    for (const char* name : {"txtspicka", "txtklid", "txtvzorku"})
        connect(boxes_.at(name), &QLineEdit::textChanged, this, &frm_main::PlaceThresholdLines);
    connect(boxes_.at("txpomer"), &QLineEdit::textChanged, this, &frm_main::RefreshLiveInputs);
    connect(Check1_, &QCheckBox::clicked, this, &frm_main::Check1_Click);
    connect(Check2_, &QCheckBox::clicked, this, &frm_main::Check2_Click);
    connect(Combo1_, &QComboBox::currentIndexChanged, this, &frm_main::Combo1_Click);
    connect(pct2_, &DrawingSurface::clicked, this, &frm_main::pct2_Click);
    connect(pct22_, &DrawingSurface::clicked, this, &frm_main::pct22_Click);
    connect(pct_, &DrawingSurface::mousePressed, this,
            [this](Qt::MouseButton b, Qt::MouseButtons, double x, double) { pct_MouseDown(b, x); });
    connect(pct_, &DrawingSurface::mouseMoved, this,
            [this](Qt::MouseButtons b, double x, double) { pct_MouseMove(b, x); });
    connect(pct_, &DrawingSurface::wheelTurned, this,
            [this](double steps, double x, double) { ZoomSpeedChart(steps, x); });
    connect(Picture3_, &DrawingSurface::mouseMoved, this,
            [this](Qt::MouseButtons b, double x, double) { Picture3_MouseMove(b, x); });
}

// ---- Inputs ----------------------------------------------------------------------------------

VehicleInputs frm_main::ReadVehicleInputs() const {
    auto text = [this](const char* name) { return boxes_.at(name)->text().toStdString(); };
    VehicleInputs v;
    v.finalDrive = text("txtprev1");
    v.gear = text("txtprev2");
    v.rim = text("r1");
    v.tyreWidth = text("r2");
    v.tyreProfile = text("r3");
    v.mass = text("tvaha");
    v.area = text("txtplocha");
    v.cd = text("txttreni");
    v.losses = text("txtztr");
    v.temperature = text("txtteplota");
    v.pressure = text("txttlak");
    v.altitude = text("txtvyska");
    v.unit = Combo1_->currentIndex();
    return v;
}

DetectionInputs frm_main::ReadDetectionInputs() const {
    DetectionInputs d;
    d.peak = boxes_.at("txtspicka")->text().toStdString();
    d.rest = boxes_.at("txtklid")->text().toStdString();
    d.restSamples = boxes_.at("txtvzorku")->text().toStdString();
    d.live.ttl = Check1_->isChecked();
    d.live.invert = Check2_->isChecked();
    d.live.pulsesPerRev = boxes_.at("txpomer")->text().toStdString();
    return d;
}

char frm_main::DecimalSeparator() const { return UserDecimalSeparator(); }

void frm_main::RefreshLiveInputs() { command_.SetLiveInputs(ReadDetectionInputs().live); }

// ---- Messages and progress -------------------------------------------------------------------

void frm_main::ShowMessage(MessageIcon icon, const std::string& text) {
    messages_.Show(this, icon, Utf8(text));
}

void frm_main::ShowProgressFrame(const QString& caption) {
    SetProgressCaption(caption);
    Picture2_->resize(0, Picture2_->height());
    Frame1_->show();
    progressTimer_.start();
}

void frm_main::SetProgressCaption(const QString& caption) {
    Frame1_->setTitle(caption);
    Frame1_->setAccessibleName(caption);
}

void frm_main::HideProgressFrame() {
    progressTimer_.stop();
    Frame1_->hide();
}

void frm_main::UpdateProgressBar() {
    if (!command_.Running()) return;
    const int track = Picture1_->width() - 4;
    const double fraction = std::clamp(command_.Fraction(), 0.0, 1.0);
    Picture2_->resize(static_cast<int>(track * fraction), Picture2_->height());
    if (command_.Phase() == kCheckingOutliersPhase) {
        const QString caption = Utf8(trans_.TranslateText("[ Analýza chyb... ]"));
        if (Frame1_->title() != caption) SetProgressCaption(caption);
    }
}

bool frm_main::StartLongCommand(const QString& caption, std::function<void()> work,
                                std::function<void()> done) {
    if (command_.Running()) return false;
    RefreshLiveInputs();
    // Disabling the command's own button passes the focus on to the next control (a save, or
    // "Informace"), where Return would run that instead: it comes back when the command ends,
    // unless the user has put it somewhere else meanwhile.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    SetCommandsEnabledForRun(true);
    const QPointer<QWidget> passedTo = QApplication::focusWidget();
    ShowProgressFrame(caption);
    return command_.Start(this, std::move(work), [this, focused, passedTo, done = std::move(done)] {
        HideProgressFrame();
        SetCommandsEnabledForRun(false);
        if (focused && focused != passedTo && QApplication::focusWidget() == passedTo &&
            focused->isEnabled() && focused->isVisible())
            focused->setFocus(Qt::OtherFocusReason);
        if (done) done();
    });
}

void frm_main::WaitForCommand() {
    while (command_.Running()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// While a command runs, nothing may start another one or rebuild the window.
void frm_main::SetCommandsEnabledForRun(bool running) {
    MyButton* open = buttons_.at("MyButton3");
    MyButton* analyse = buttons_.at("MyButton1");
    if (running) {
        analyseWasEnabled_ = analyse->isEnabled();
        menuAnalyseWasEnabled_ = mnuanalyze_->isEnabled();
        open->setEnabled(false);
        mnuopen_->setEnabled(false);
        analyse->setEnabled(false);
        mnuanalyze_->setEnabled(false);
    } else {
        open->setEnabled(true);
        mnuopen_->setEnabled(true);
        analyse->setEnabled(analyseWasEnabled_);
        mnuanalyze_->setEnabled(menuAnalyseWasEnabled_);
    }
    for (QAction* a : {mnuenglish_, mnuczech_, mnuslovak_}) a->setEnabled(!running);
    SetViewCommandsEnabled(!running && m_.ChartReady());
}

void frm_main::SetViewCommandsEnabled(bool enabled) {
    mnuzoomstretch_->setEnabled(enabled);
    mnuzoomall_->setEnabled(enabled);
}

// ---- Open ------------------------------------------------------------------------------------

void frm_main::MyButton3_Click() {
    if (command_.Running()) return;
    const QString path = chooser_.ChooseRecording(this);
    if (path.isEmpty()) return;
    OpenRecording(path);
}

void frm_main::OpenRecording(const QString& path) {
    if (command_.Running() || path.isEmpty()) return;
    const std::string pathUtf8 = path.toStdString();
    // The header decides at once: a file that cannot be opened or is rejected changes nothing,
    // and only a recording that needs converting shows the progress frame.
    const RecordingLoadResult header = CheckRecording(pathUtf8);
    if (!header.accepted()) {
        ShowMessage(MessageIcon::Error, TranslateError(trans_, header.message));
        return;
    }
    const bool converts =
        !(header.SampleRate == 44100 && header.BitsPerSample == 8 && header.ChannelCount == 1);
    auto result = std::make_shared<RecordingLoadResult>();
    StartLongCommand(
        converts ? Utf8(trans_.TranslateText("[ Převádím na 8bitů 44kHz Mono ... ]"))
                 : Frame1_->title(),
        [this, result, pathUtf8] {
            *result = LoadRecording(pathUtf8, [this](std::uint64_t done, std::uint64_t total) {
                ReportProgress(done, total);
                return true;
            });
        },
        [this, result] { FinishOpen(std::move(*result)); });
    if (!converts) Frame1_->hide();
}

void frm_main::FinishOpen(RecordingLoadResult result) {
    const QString path = Utf8(result.RecordingPath);
    auto last = m_.Accept(std::move(result));
    if (!last) {
        // A rejection stands as it is in every language; a failed read is translated.
        ShowMessage(MessageIcon::Error, last.error().Text(Translator(trans_)));
        return;
    }
    // The last recording's samples are freed on a thread of their own: a long recording's hundreds
    // of megabytes take a tenth of a second to give back, which the window would not answer in.
    std::thread([samples = std::move(*last)] {}).detach();
    SetViewCommandsEnabled(false);
    Label14_->hide();
    Label6_->setText(path);
    DrawSignal(1);
    ShowMessage(MessageIcon::Information,
                "Datový soubor byl načten. Zkontrolujte nastavení signálu a proveďte analýzu");
    buttons_.at("MyButton1")->setEnabled(true);
    Check1_->setEnabled(true);
    Picture3_->setBackColor(0x00FFFFFF);
}

// ---- Analyse ---------------------------------------------------------------------------------

void frm_main::MyButton1_Click() {
    if (command_.Running() || !m_.HasRecording()) return;
    auto prepared = m_.PrepareAnalysis(ReadDetectionInputs());
    if (!prepared) {
        ShowMessage(MessageIcon::Error, prepared.error().Text(Translator(trans_)));
        return;
    }
    SetWaitCursor(true);
    BeginAnalysisChart(*pctCanvas_);
    // The work reads the recording in place and writes its own series; the measurement takes it
    // back on this thread. Nothing can replace the recording while a command runs (opening is
    // refused), and a copy would stop the window for a long recording.
    auto job = std::make_shared<AnalysisJob>(std::move(*prepared));
    const bool started = StartLongCommand(
        Utf8(trans_.TranslateText("[ Analyzuji... ]")),
        [this, job] {
            // Each loop reports under its own phase; the live inputs are refreshed at every report.
            auto report = [this, job](int phase) {
                return [this, job, phase](std::uint64_t done, std::uint64_t total) {
                    ReportProgress(done, total, phase);
                    command_.ReadLiveInputs(job->inputs().live);
                };
            };
            job->Run(AnalysisProgress{report(kDetectingPhase), report(kCheckingOutliersPhase)});
        },
        [this, job] { FinishAnalysis(std::move(*job)); });
    if (!started) {
        SetWaitCursor(false);
        return;
    }
    // Whatever the outcome, the analysis leaves both analyse commands enabled.
    analyseWasEnabled_ = true;
    menuAnalyseWasEnabled_ = true;
}

void frm_main::FinishAnalysis(AnalysisJob job) {
    SetWaitCursor(false);
    const AnalysisOutcome outcome = m_.FinishAnalysis(std::move(job), limit1Twips_, limit2Twips_);
    if (outcome.status == AnalysisStatus::InputRejected) {
        // The work checks the same texts as above, so this does not happen; shown alike if it does.
        ShowMessage(MessageIcon::Error, trans_.TranslateText(outcome.message));
        return;
    }
    if (outcome.status != AnalysisStatus::Done) {
        EndAnalysisWithTooFewPulses(*pctCanvas_);
        SetViewCommandsEnabled(false);
        Label14_->hide();
        ShowMessage(MessageIcon::Error, outcome.message);
        return;
    }
    const AnalysisCharts charts{*pctCanvas_, *pct2Canvas_, *pct4Canvas_, *pcttmpCanvas_,
                                *pcttmp2Canvas_};
    if (DrawAnalysisChart(charts, state_, outcome.background))
        CoolGrid11_->model().ColorCell = 0x00FFFFFF;
    positTime_ = m_.axis().TimeAtOffset(positTwips_);
    SetViewCommandsEnabled(true);

    // Enabled before the stretch is sampled: a long stretch is smoothed as a command of its own,
    // which keeps the commands that would conflict with it disabled until it is done.
    for (const char* name : {"MyButton1", "MyButton2", "MyButton3", "MyButton4", "MyButton7",
                             "MyButton8", "MyButton11"})
        buttons_.at(name)->setEnabled(true);
    Combo1_->setEnabled(true);
    pct2_->setEnabled(true);
    for (auto& [name, box] : boxes_) {
        if (name != "txtspicka" && name != "txtklid" && name != "txtvzorku") box->setEnabled(true);
    }
    mnuopen_->setEnabled(true);
    mnuanalyze_->setEnabled(true);
    analyseWasEnabled_ = true;
    menuAnalyseWasEnabled_ = true;
    SampleStretch();
    DrawSignal(0);
    DrawPulseBars(0);
}

// ---- Speed chart -----------------------------------------------------------------------------

void frm_main::SampleStretch() {
    if (!m_.StretchIsLong()) {
        m_.SampleStretch();
        FinishStretch();
        return;
    }
    // A long stretch (the whole of a long recording) takes a second or more to smooth: the work
    // reads the pulse series in place (no command can change it while one runs); the window keeps
    // answering and shows the curve when it is done.
    auto job = std::make_shared<StretchJob>(m_.PrepareStretch());
    StartLongCommand(
        Utf8(trans_.TranslateText("[ Analyzuji... ]")), [job] { job->Run(); },
        [this, job] {
            m_.FinishStretch(std::move(*job));
            FinishStretch();
        });
}

void frm_main::FinishStretch() {
    DrawSpeedCurve(*pctCanvas_, *pcttmpCanvas_, state_);
    findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(Utf8(m_.stretch().pointsText));
    MyButton6_Click();
}

double frm_main::MoveMarkerTo(QWidget* marker, double& offsetTwips, double newOffsetTwips) {
    offsetTwips = newOffsetTwips;
    marker->move(Px(kPctLeft + newOffsetTwips), marker->y());
    marker->show();
    return m_.axis().TimeAtOffset(newOffsetTwips);
}

void frm_main::PlaceMarkersAtTheirTimes() {
    const SpeedChartAxis axis(state_);
    const double width = pct_->outerWidthTwips();
    auto place = [&](QWidget* marker, double& offsetTwips, double time) {
        const auto offset = axis.OffsetAtTime(time);
        if (!offset) return;
        offsetTwips = *offset;
        // A marker whose time lies outside the view keeps its time but has no place to stand.
        const bool onChart = *offset >= 0 && *offset <= width;
        if (onChart) marker->move(Px(kPctLeft + *offset), marker->y());
        marker->setVisible(onChart);
    };
    place(limit1_, limit1Twips_, m_.stretchTime1());
    place(limit2_, limit2Twips_, m_.stretchTime2());
    place(posit_, positTwips_, positTime_);
}

void frm_main::ApplyView(TimeView view) {
    if (command_.Running() || !m_.SetView(view)) return;
    DrawViewBackground(*pctCanvas_, *pcttmpCanvas_, state_, BuildSpeedChartBackground(state_));
    PlaceMarkersAtTheirTimes();
    SampleStretch();
}

void frm_main::ZoomSpeedChart(double notches, double xPixels) {
    if (!m_.ChartReady() || command_.Running() || notches == 0) return;
    // A notch away from the user shows a fifth less time around the pointer.
    ApplyView(ZoomedView(state_, xPixels, std::pow(0.8, notches)));
}

void frm_main::ZoomToStretch() { ApplyView(StretchView(m_.stretchTime1(), m_.stretchTime2())); }

void frm_main::ShowWholeRecording() { ApplyView({}); }

void frm_main::pct_MouseDown(Qt::MouseButton button, double x) {
    if (command_.Running()) return;
    const ChartMouseDown d = SpeedChartMouseDown(ButtonBits(button), x, state_);
    switch (d.marker) {
        case ChartMarker::Limit1:
            m_.SetStretch(MoveMarkerTo(limit1_, limit1Twips_, d.offsetTwips), m_.stretchTime2());
            break;
        case ChartMarker::Limit2:
            m_.SetStretch(m_.stretchTime1(), MoveMarkerTo(limit2_, limit2Twips_, d.offsetTwips));
            break;
        case ChartMarker::Posit:
            positTime_ = MoveMarkerTo(posit_, positTwips_, d.offsetTwips);
            break;
        case ChartMarker::None:
            return;
    }
    if (d.sampleStretch) SampleStretch();
}

void frm_main::pct_MouseMove(Qt::MouseButtons buttons, double x) {
    if (command_.Running()) return;
    const ChartMouseMove m = SpeedChartMouseMove(
        ButtonBits(buttons), x, vars_, Label6_->text().toStdString(), pct_->outerWidthTwips());
    if (!m.movePosit) return;
    positTime_ = MoveMarkerTo(posit_, positTwips_, m.positOffsetTwips);
    digsig_->setVisible(m.dig);
    picture3Tag_ = FollowMarker(m, *picture3Canvas_, *pct4Canvas_, *pcttmp2Canvas_, state_,
                                Check2_->isChecked(), picture3Tag_);
}

// ---- Power chart -----------------------------------------------------------------------------

DrawingSurface* frm_main::PowerSurface() const { return !Frame6_->isHidden() ? pct22_ : pct2_; }

void frm_main::Combo1_Click() {
    if (!state_.RecordingPath.empty()) MyButton6_Click();
}

void frm_main::pct2_Click() {
    Frame6_->move(Px(60), Px(60));
    Frame6_->show();
    MyButton6_Click();
}

void frm_main::pct22_Click() { Frame6_->hide(); }

// ---- Commands of the window itself -----------------------------------------------------------

void frm_main::MyButton9_Click() {
    // Built anew at every opening; the main window takes no input while it is open.
    frmhelp about(trans_, version_, this);
    about.exec();
}

void frm_main::MyButton5_Click() {
    command_.Cancel();
    SetWaitCursor(false);
    emit endRequested();
}

void frm_main::SwitchLanguage(const QString& code) {
    if (command_.Running()) return;
    emit languageSwitchRequested(code);
}

void frm_main::closeEvent(QCloseEvent* event) {
    // A command under way ends here: its work stops at the next progress report.
    if (command_.Running()) {
        command_.Cancel();
        HideProgressFrame();
        SetWaitCursor(false);
    }
    settings_.SaveValue(kSettingsApplication, kSettingsSection, kLanguageKey, trans_.Language);
    event->accept();
}

// ---- Signal view and thresholds --------------------------------------------------------------

void frm_main::Check1_Click() {
    Check2_->setVisible(Check1_->isChecked());
    PlaceThresholdLines();
    RefreshLiveInputs();
}

void frm_main::Check2_Click() {
    RefreshLiveInputs();
    DrawSignal(ReadNumber(picture3Tag_));
}

void frm_main::Picture3_MouseMove(Qt::MouseButtons buttons, double x) {
    if (command_.Running()) return;
    const SignalDrag::Step step = drag_.Move(ButtonBits(buttons), x, picture3Tag_, state_,
                                             positTwips_, pct_->outerWidthTwips());
    picture3Tag_ = step.tag;
    if (step.markerOffsetTwips)
        positTime_ = MoveMarkerTo(posit_, positTwips_, *step.markerOffsetTwips);
    if (step.redraw) {
        picture3Tag_ = torqvista::DrawSignal(*picture3Canvas_, state_, step.signalStart,
                                             positTwips_, Check2_->isChecked(), picture3Tag_);
        torqvista::DrawPulseBars(*pct4Canvas_, *pcttmp2Canvas_, state_, step.firstPulse,
                                 positTwips_);
    }
}

// ---- Chart drawing through the plans ---------------------------------------------------------

void frm_main::DrawRpmGrid(double ceiling) {
    torqvista::DrawRpmGrid(*pctCanvas_, *pct4Canvas_, ceiling);
}

void frm_main::PlaceThresholdLines() {
    DetectionInputs detection = ReadDetectionInputs();
    ThresholdInputs in;
    in.peak = std::move(detection.peak);
    in.rest = std::move(detection.rest);
    in.restSamples = std::move(detection.restSamples);
    in.ttl = detection.live.ttl;
    in.viewTopTwips = Picture3_->y() * kTwipsPerPixel;
    in.viewHeightTwips = Picture3_->outerHeightTwips();
    const ThresholdLines lines = torqvista::PlaceThresholdLines(in);
    auto place = [](QWidget* line, const std::optional<double>& top) {
        if (top && std::isfinite(*top) && std::abs(*top) < 1e6) line->move(line->x(), Px(*top));
    };
    place(hilimit_, lines.hilimitTop);
    place(lolimit_, lines.lolimitTop);
    place(hilimit2_, lines.hilimit2Top);
    place(lolimit2_, lines.lolimit2Top);
    hilimit2_->setVisible(lines.mirroredVisible);
    lolimit2_->setVisible(lines.mirroredVisible);
    if (lines.bandWidth && std::isfinite(*lines.bandWidth) && *lines.bandWidth >= 0 &&
        *lines.bandWidth < 1e6)
        podobu_->resize(Px(*lines.bandWidth), podobu_->height());
}

void frm_main::DrawSignal(double start) {
    picture3Tag_ = torqvista::DrawSignal(*picture3Canvas_, state_, start, positTwips_,
                                         Check2_->isChecked(), picture3Tag_);
}

void frm_main::DrawPulseBars(double first) {
    torqvista::DrawPulseBars(*pct4Canvas_, *pcttmp2Canvas_, state_, static_cast<int>(first),
                             positTwips_);
}

void frm_main::DrawPowerChartGrid(double powerTop, double torqueTop, double rpmTop) {
    SurfaceCanvas canvas(*PowerSurface());
    torqvista::DrawPowerChartGrid(canvas, powerTop, torqueTop, rpmTop, version_);
}

void frm_main::MyButton6_Click() {
    PowerUpdateInputs inputs;
    inputs.vehicle = ReadVehicleInputs();
    inputs.decimalSeparator = DecimalSeparator();
    inputs.version = version_;
    SurfaceCanvas& canvas = !Frame6_->isHidden() ? *pct22Canvas_ : *pct2Canvas_;
    const PowerUpdateResult r = RunPowerUpdate(state_, canvas, trans_, inputs);
    maxPowerText_ = r.maxPowerText;
    maxTorqueText_ = r.maxTorqueText;
    CoolGrid11_->setDataSource(Utf8(r.recordText));
    // The results of a stretch too coarsely placed on the chart's view are wrong: say so.
    Label14_->setVisible(m_.ChartReady() && m_.CheckResolution(inputs.vehicle).tooCoarse);
}

}  // namespace torqvista
