// frm_main's controls: the panels built in the layout's order, the button row,
// the menus, and the names assistive technology announces them by.

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/frm_main.h"

namespace torqvista {

// The controls in the layout's order, which is also their order for the keyboard.
void frm_main::BuildControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client_);

    // [ Analýza dat ]: the speed chart, its markers, the detection thresholds and the progress.
    QGroupBox* frmana = speedChart_.Build(client_);
    signal_.BuildThresholds(frmana);
    speedChart_.BuildPointsBox(frmana);
    progress_.Build(frmana);
    // [ Signal ] and [ Impulzy ].
    signal_.BuildViews(client_);
    // [ Výkonové charakteristiky ] and [ Data ].
    power_.Build(client_, settings_, objectName());
    // Off-screen work surfaces below the client area.
    speedChart_.BuildBackgroundCopy(client_, kClientHeight);
    signal_.BuildGridCopy(client_, kClientHeight);
    BuildButtons();
    power_.BuildLargeView(client_);

    // Stacking: the markers over the chart, the progress over them; over the window the mode box,
    // the power chart, its warning and the large view on top.
    for (QWidget* w : {speedChart_.limit1(), speedChart_.limit2(), speedChart_.posit()}) w->raise();
    progress_.frame()->raise();
    signal_.Check2()->raise();
    power_.pct2()->raise();
    QLabel* warning = power_.Label14();
    warning->setParent(client_);
    warning->move(power_.Frame2()->x() + warning->x(), power_.Frame2()->y() + warning->y());
    warning->raise();
    power_.Frame6()->raise();
}

void frm_main::BuildButtons() {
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
    mnuimport_ = action(file, "mnuimport", QStringLiteral("Importovat nahrávku…"));
    mnunahrat_ = action(file, "mnunahrat", QStringLiteral("Nahrát jízdu…"));
    mnunahrat_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(mnunahrat_);
    mnuanalyze_ = action(file, "mnuanalyze", QStringLiteral("Analyzovat"));
    mnuanalyze_->setVisible(false);
    mnuanalyze_->setEnabled(false);
    // The comparison's commands, between the recording's and the end.
    file->addSeparator();
    mnuaddcompare_ = action(file, "mnuaddcompare", QStringLiteral("Přidat do porovnání"));
    mnucompare_ = action(file, "mnucompare", QStringLiteral("Porovnání…"));
    mnuopencompare_ = action(file, "mnuopencompare", QStringLiteral("Otevřít porovnání…"));
    mnusavecompare_ = action(file, "mnusavecompare", QStringLiteral("Uložit porovnání…"));
    file->addSeparator();
    mnukonec_ = action(file, "mnukonec", QStringLiteral("Ukonči aplikaci"));
    QMenu* view = bar->addMenu(QStringLiteral("Zobrazení"));
    view->setObjectName(QStringLiteral("mnuview"));
    view->menuAction()->setObjectName(QStringLiteral("mnuview"));
    mnuzoomstretch_ = action(view, "mnuzoomstretch", QStringLiteral("Přiblížit úsek"));
    mnuzoomstretch_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    mnuzoomall_ = action(view, "mnuzoomall", QStringLiteral("Celý záznam"));
    mnuzoomall_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    mnufindruns_ = action(view, "mnufindruns", QStringLiteral("Najdi jízdy"));
    mnufindruns_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    mnuruns_ = view->addMenu(QStringLiteral("Nalezené jízdy"));
    mnuruns_->setObjectName(QStringLiteral("mnuruns"));
    mnuruns_->menuAction()->setObjectName(QStringLiteral("mnuruns"));
    foundRuns_ = std::make_unique<FoundRunsMenu>(mnuruns_, trans_);
    foundRuns_->Clear();
    // The window's shortcuts work whichever control has the focus.
    addAction(mnuzoomstretch_);
    addAction(mnuzoomall_);
    addAction(mnufindruns_);
    correction_ = std::make_unique<CorrectionMenu>(power_, settings_, trans_);
    correction_->Build(this, bar, nullptr);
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
    for (QCheckBox* c : {signal_.Check1(), signal_.Check2()}) c->setAccessibleName(c->text());
    for (auto [box, lab] : boxes_.labels) box->setAccessibleName(lab->text().simplified());
    power_.Combo1()->setAccessibleName(
        findChild<QLabel*>(QStringLiteral("Label15"))->text().simplified());
    // A frame inside another would otherwise be announced by the outer frame's caption.
    for (QGroupBox* frame : findChildren<QGroupBox*>()) frame->setAccessibleName(frame->title());
    // A popup menu is announced by its own name: the caption of its menu bar item.
    for (QAction* a : menuBar()->actions()) {
        if (QMenu* menu = a->menu()) menu->setAccessibleName(a->text().remove(QLatin1Char('&')));
    }
    mnuruns_->setAccessibleName(mnuruns_->title().remove(QLatin1Char('&')));
    power_.UpdateAccessibleNames();
    signal_.UpdateAccessibleNames();
    for (QWidget* w :
         {static_cast<QWidget*>(speedChart_.pct()), static_cast<QWidget*>(speedChart_.pcttmp()),
          speedChart_.limit1(), speedChart_.limit2(), speedChart_.posit(), progress_.track(),
          progress_.bar()})
        w->setAccessibleName(w->objectName());
}

}  // namespace torqvista
