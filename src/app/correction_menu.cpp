/*
 * Builds the "Korekce" menu: one exclusive, checkable item per correction formula and a humidity
 * item. The chosen standard and humidity are stored in the settings store and passed to the power
 * panel. Build must run before ReadSettings, Choose and SetHumidity, since they all check items
 * looked up in items_. Choose and SetHumidity save the value and then go through Apply, which
 * recomputes the power. ReadSettings only hands the values on.
 */
#include "app/correction_menu.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QLocale>
#include <QMenuBar>
#include <cstdio>

#include "app/frm_main.h"
#include "app/window_look.h"
#include "base/numbers.h"

namespace torqvista {
namespace {

std::string HumidityText(std::optional<double> percent) {
    if (!percent) return {};
    char text[32];
    // "%g" writes 50 as "50" and 45.5 as "45.5". An unknown humidity becomes an empty string,
    // which ReadHumidity reads back as not known.
    std::snprintf(text, sizeof text, "%g", *percent);
    return text;
}

// A humidity as typed: empty for not known.
std::optional<std::optional<double>> ReadHumidity(const std::string& text) {
    // The outer optional says whether the text was accepted, and the inner one holds the percent.
    // Blank, space or tab text is accepted as not known, while unreadable text is refused with
    // nullopt.
    if (text.find_first_not_of(" \t") == std::string::npos) return std::optional<double>();
    if (const auto percent = ReadHumidityPercent(text)) return std::optional<double>(*percent);
    return std::nullopt;
}

}  // namespace

QMenu* CorrectionMenu::Build(QWidget* owner, QMenuBar* bar, QAction* before) {
    owner_ = owner;
    auto* menu = new QMenu(QStringLiteral("Korekce"), bar);
    menu->setObjectName(QStringLiteral("mnukorekce"));
    menu->menuAction()->setObjectName(QStringLiteral("mnukorekce"));
    bar->insertMenu(before, menu);
    auto* group = new QActionGroup(menu);
    // Exclusive, so checking one standard's item unchecks the others.
    group->setExclusive(true);
    for (const CorrectionFormula& formula : CorrectionFormulas()) {
        QAction* item = menu->addAction(QString::fromUtf8(CorrectionTitle(formula.standard)));
        item->setObjectName(QStringLiteral("mnukorekce_") + QString::fromLatin1(formula.name));
        item->setCheckable(true);
        item->setParent(owner);
        group->addAction(item);
        items_[formula.standard] = item;
        const CorrectionStandard standard = formula.standard;
        connect(item, &QAction::triggered, this, [this, standard] { Choose(standard); });
    }
    menu->addSeparator();
    QAction* humidity = menu->addAction(QStringLiteral("Vlhkost vzduchu…"));
    humidity->setObjectName(QStringLiteral("mnuvlhkost"));
    humidity->setParent(owner);
    connect(humidity, &QAction::triggered, this, &CorrectionMenu::AskHumidity);
    items_.at(standard_)->setChecked(true);
    return menu;
}

void CorrectionMenu::ReadSettings() {
    if (auto pairs = settings_.ReadSection(kSettingsApplication, kSettingsSection)) {
        for (const auto& [key, value] : *pairs) {
            if (key == kCorrectionKey) {
                // A name no formula matches keeps the current standard, and unreadable humidity
                // keeps the current humidity. A key stored twice takes its last value.
                if (const CorrectionFormula* formula = FindCorrectionFormula(value))
                    standard_ = formula->standard;
            } else if (key == kHumidityKey) {
                if (const auto humidity = ReadHumidity(value)) humidity_ = *humidity;
            }
        }
    }
    items_.at(standard_)->setChecked(true);
    // No recompute here: only the panel's setting changes.
    power_.SetCorrection(standard_, humidity_);
}

void CorrectionMenu::Choose(CorrectionStandard standard) {
    standard_ = standard;
    items_.at(standard_)->setChecked(true);
    settings_.SaveValue(kSettingsApplication, kSettingsSection, kCorrectionKey,
                        CorrectionFormulaOf(standard).name);
    Apply();
}

void CorrectionMenu::SetHumidity(std::optional<double> percent) {
    humidity_ = percent;
    settings_.SaveValue(kSettingsApplication, kSettingsSection, kHumidityKey,
                        HumidityText(percent));
    Apply();
}

void CorrectionMenu::AskHumidity() {
    bool accepted = false;
    const QString typed = QInputDialog::getText(
        owner_, Utf8(trans_.TranslateText("Vlhkost vzduchu")),
        Utf8(trans_.TranslateText("Relativní vlhkost vzduchu v % (prázdné: neznámá):")),
        QLineEdit::Normal, QString::fromStdString(HumidityText(humidity_)), &accepted);
    if (!accepted) return;
    const auto humidity = ReadHumidity(typed.toStdString());
    // Refused text leaves the humidity and the settings as they were.
    if (!humidity) {
        if (showMessage)
            showMessage(MessageIcon::Error,
                        trans_.TranslateText("Vlhkost vzduchu musí být číslo od 0 do 100."));
        return;
    }
    SetHumidity(*humidity);
}

void CorrectionMenu::Apply() {
    power_.SetCorrection(standard_, humidity_);
    // Recomputed before the refusal is checked, so the refusal concerns the standard just chosen.
    power_.Recompute();
    // Weather the standard does not hold for is said as soon as the standard is asked for.
    if (const auto refusal = power_.CorrectionRefusal(); refusal && showMessage)
        showMessage(MessageIcon::Error, *refusal);
}

}  // namespace torqvista
