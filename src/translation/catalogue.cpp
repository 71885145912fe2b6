/*
 * Holds the program's Czech user-visible texts as two constant tables, each entry pairing a text
 * with a note on where it appears, and exposes both tables as read-only spans. The first table
 * lists texts to be translated, grouped by window and purpose; the second lists texts left
 * untranslated. Messages defined elsewhere (file errors, refused series, comparison files) enter
 * through their shared constants from the included headers, so the table and the code that shows
 * them name the same string. Nothing here looks up, compares or translates a text; that is left to
 * whatever reads the spans.
 */
#include "translation/catalogue.h"

#include <array>

#include "base/file_error.h"
#include "comparison/comparison.h"
#include "recordings/digi_wav_writer.h"
#include "recordings/digitised_series.h"

namespace torqvista {
namespace {

// std::array deduces the element type and the count from the entries, so adding an entry needs no
// size change. One text can serve several places, and its note then lists them all, as with the
// print button whose caption also titles the print window. Identical texts used in different
// places can also appear as separate entries, as the analysis checks do. Placeholders such as %1
// and %2 are part of the stored text, exactly as written.
constexpr std::array kTranslated = {
    // Main window: frames, labels and check boxes.
    CatalogueText{"[ Analýza dat ]", "frm_main frmana"},
    CatalogueText{"Čas v sekundách >", "frm_main time axis label"},
    CatalogueText{"^ O t á č k y", "frm_main speed axis label"},
    CatalogueText{"[ Analyzuji ]", "frm_main Frame1 at design"},
    CatalogueText{"Hodnota špičky >", "frm_main peak threshold label"},
    CatalogueText{"Klidová hodnota <", "frm_main rest threshold label"},
    CatalogueText{"po dobu               vzorků", "frm_main rest duration label"},
    CatalogueText{"Přesnost:", "frm_main hidden label"},
    CatalogueText{"[ Nepřesnost :                 ]", "frm_main hidden label"},
    CatalogueText{"[ Signal ]", "frm_main Frame4"},
    CatalogueText{"Digitální signál", "frm_main digsig"},
    CatalogueText{"TTL logika", "frm_main Check1"},
    CatalogueText{"Invertovat", "frm_main Check2"},
    CatalogueText{"[ Impulzy ]", "frm_main Frame5"},
    CatalogueText{"[ Výkonové charakteristiky ]", "frm_main Frame2"},
    CatalogueText{"Otáčky >", "frm_main power chart speed label"},
    CatalogueText{"^ V ý k o n", "frm_main power axis label"},
    CatalogueText{"^ M o m e n t", "frm_main torque axis label"},
    CatalogueText{"Výsledky jsou chybné !", "frm_main hidden label"},
    CatalogueText{"Zobrazit v ", "frm_main unit label"},
    CatalogueText{"Stálý převod:", "frm_main txtprev1 label, report"},
    CatalogueText{"Převod stupně:", "frm_main txtprev2 label, report"},
    CatalogueText{"Rozměr kola:", "frm_main wheel label, report"},
    CatalogueText{"Váha vozu v kg:", "frm_main tvaha label, report"},
    CatalogueText{"Čelní plocha vozu:", "frm_main txtplocha label"},
    CatalogueText{"Koeficient tření:", "frm_main txttreni label"},
    CatalogueText{"Ztráty v %", "frm_main txtztr label"},
    CatalogueText{"Teplota vzduchu:", "frm_main txtteplota label"},
    CatalogueText{"Tlak vzduchu hpa:", "frm_main txttlak label"},
    CatalogueText{"Nadmořská výška:", "frm_main txtvyska label"},
    CatalogueText{"Impulzů za otáčku:", "frm_main txpomer label"},
    CatalogueText{"[ Data ]", "frm_main Frame3"},
    CatalogueText{"[ Výkonová charakteristika ]", "frm_main Frame6"},
    // Main window: buttons and their tool tips.
    CatalogueText{"Otevři soubor", "frm_main MyButton3"},
    CatalogueText{"Otevře audio vzorek WAV nebo digitální vzorek DIG", "MyButton3 tool tip"},
    CatalogueText{"Analyzuj", "frm_main MyButton1"},
    CatalogueText{"Provede analýzu vzorku", "MyButton1 tool tip"},
    CatalogueText{"Ulož digitálně", "frm_main MyButton2"},
    CatalogueText{"Uloží soubor jako digitální audiovzorek WAV (např pro import do Vorlane)",
                  "MyButton2 tool tip"},
    CatalogueText{"Ulož digitálně 2", "frm_main MyButton8"},
    CatalogueText{"Uloží vzorek digitálně jako DIG (300x menší velikost než audio vzorek)",
                  "MyButton8 tool tip"},
    CatalogueText{"Export data", "frm_main MyButton4"},
    CatalogueText{"Exportuje data pro graf", "MyButton4 tool tip"},
    CatalogueText{"Export graf", "frm_main MyButton7"},
    CatalogueText{"Uloží graf ve formátu BMP", "MyButton7 tool tip"},
    CatalogueText{"Tisk výsledků", "frm_main MyButton11, frm_tisk caption"},
    CatalogueText{"Vytiskne výsledky", "MyButton11 tool tip"},
    CatalogueText{"Informace", "frm_main MyButton9, menu mnuinfo"},
    CatalogueText{"Konec", "frm_main MyButton5, frm_tisk MyButton1"},
    CatalogueText{"Vypočti výkon", "frm_main MyButton6 (hidden)"},
    CatalogueText{"Vypočte výkon a kroutící moment", "MyButton6 tool tip"},
    // Main window: menu.
    CatalogueText{"Soubor", "menu"},
    CatalogueText{"Otevřít", "menu mnuopen"},
    CatalogueText{"Importovat nahrávku…", "menu mnuimport"},
    CatalogueText{"Nahrávku v tomto formátu lze importovat. Importovat ji?",
                  "open command, after a refused recording"},
    CatalogueText{"Analyzovat", "menu mnuanalyze"},
    CatalogueText{"Ukonči aplikaci", "menu mnukonec"},
    CatalogueText{"Zobrazení", "menu mnuview"},
    CatalogueText{"Přiblížit úsek", "menu mnuzoomstretch"},
    CatalogueText{"Celý záznam", "menu mnuzoomall"},
    CatalogueText{"Najdi jízdy", "menu mnufindruns"},
    CatalogueText{"Korekce", "menu mnukorekce"},
    CatalogueText{"Bez korekce", "menu mnukorekce_none, power chart, report"},
    CatalogueText{"Korekce:", "power chart, report: the correction standard"},
    CatalogueText{"Vlhkost vzduchu…", "menu mnuvlhkost"},
    CatalogueText{"Vlhkost vzduchu", "humidity dialog caption"},
    CatalogueText{"Relativní vlhkost vzduchu v % (prázdné: neznámá):", "humidity dialog"},
    CatalogueText{"Vlhkost vzduchu musí být číslo od 0 do 100.", "humidity dialog, refusal"},
    CatalogueText{"Norma %1 pro zadané počasí neplatí (teplota %2 °C, tlak %3 hPa).",
                  "menu Korekce, weather beyond the standard's range"},
    CatalogueText{"Začátek úseku %1 s, konec úseku %2 s", "pct accessible description"},
    CatalogueText{"Nalezené jízdy", "menu mnuruns"},
    CatalogueText{"Jízda %1: %2 s až %3 s, %4 až %5 ot/min", "menu mnuruns, one run found"},
    CatalogueText{"V záznamu nebyla nalezena žádná jízda na plný plyn.", "Najdi jízdy, no run"},
    // About window.
    CatalogueText{"O aplikaci...", "frmhelp caption"},
    CatalogueText{"[ výroba software na zakázku ]", "frmhelp Label1(2)"},
    CatalogueText{"[ kontakt : %1 ]", "frmhelp Label1(3), %1 the maker's e-mail address"},
    CatalogueText{"[ Nápověda ]", "frmhelp Frame2"},
    CatalogueText{"Nápověda", "frmhelp MyButton1"},
    CatalogueText{"Historie verzí", "frmhelp MyButton2"},
    // Print preview window.
    CatalogueText{"Tisk", "frm_tisk MyButton2"},
    CatalogueText{"Uložit PDF", "frm_tisk MyButton3"},
    // Progress captions.
    CatalogueText{"[ Převádím na 8bitů 44kHz Mono ... ]", "open command progress"},
    CatalogueText{"[ Ukládám... ]", "save commands progress"},
    CatalogueText{"[ Analyzuji... ]", "analysis progress"},
    CatalogueText{"[ Analýza chyb... ]", "outlier pass progress"},
    // Validation messages of the analysis.
    CatalogueText{"Hranice špičky musí být mezi 1-128", "analysis check"},
    CatalogueText{"Hranice klidu musí být mezi 1-128", "analysis check"},
    CatalogueText{"Počet vzorků pro klid musí být mezi 1-100", "analysis check"},
    CatalogueText{"Hodnota špicky musí být vyšší než hodnota klidu", "analysis check"},
    // Result commands without results of the loaded recording.
    CatalogueText{"Pro tento záznam nejsou výsledky. Nejprve proveďte analýzu.",
                  "save, export and report commands"},
    // Report.
    CatalogueText{"výsledky testu", "report title"},
    CatalogueText{"Soubor: ", "report file line"},
    CatalogueText{"Maximální výkon", "report"},
    CatalogueText{"při", "report"},
    CatalogueText{" otáčkách", "report"},
    CatalogueText{"Maximální moment", "report"},
    CatalogueText{"Vytištěno:", "report"},
    CatalogueText{"Výstup hodnot", "report"},
    CatalogueText{"Porovnání jízd", "report and comparison window, comparison title"},
    CatalogueText{"Jízda", "report and comparison window, comparison column"},
    CatalogueText{"Rozdíl", "report and comparison window, comparison column"},
    // Grid column captions (also the report's table headers).
    CatalogueText{"Čas", "CoolGrid11 header, report"},
    CatalogueText{"Otáčky", "CoolGrid11 header, report"},
    CatalogueText{"Výkon", "CoolGrid11 header, report"},
    CatalogueText{"Moment", "CoolGrid11 header, report"},
    // Maximum labels of the power chart.
    CatalogueText{"Max kW:", "power chart"},
    CatalogueText{"Max HP:", "power chart"},
    CatalogueText{"Max PS:", "power chart"},
    CatalogueText{"Max Nm:", "power chart"},
    // Files that cannot be opened, read or written: the messages, then the program's reasons.
    CatalogueText{kCannotOpenFile, "open command, file error"},
    CatalogueText{kCannotReadFile, "open command, file error"},
    CatalogueText{kCannotWriteFile, "saves, exports and report, file error"},
    CatalogueText{kNoMemoryForFile, "open command, file error"},
    CatalogueText{kNoFileName, "file error reason"},
    CatalogueText{kFileIsReadOnly, "file error reason"},
    CatalogueText{kContentNotMade, "file error reason"},
    CatalogueText{kFileBecameShorter, "file error reason"},
    CatalogueText{kNotEnoughMemory, "file error reason"},
    CatalogueText{kEmptyPicture, "chart export, file error reason"},
    CatalogueText{kPictureNotPng, "chart export, file error reason"},
    CatalogueText{kNoTemporaryFolder, "report printing, file error reason"},
    CatalogueText{kPrintingMadeNoFile, "report printing, file error reason"},
    CatalogueText{kPrintingFailed, "report printing on a printer"},
    CatalogueText{kNoLastPulse, "saves, refused series"},
    CatalogueText{kIncompleteSeries, "saves, refused series"},
    CatalogueText{kNoAnalysedSeries, "saves, refused series"},
    CatalogueText{kSeriesTooLong, "digitised WAV save, refused series"},
    CatalogueText{kDigiWavTooLarge, "digitised WAV save, refused series"},
    // The comparison: a seventh run refused, and why a comparison or analyse file is refused.
    CatalogueText{kComparisonFull, "comparison, add"},
    CatalogueText{kComparisonNotJson, "comparison file, file error reason"},
    CatalogueText{kNotComparisonFile, "comparison file, file error reason"},
    CatalogueText{kComparisonNewerVersion, "comparison file, file error reason"},
    CatalogueText{kComparisonMissingField, "comparison file, file error reason"},
    CatalogueText{kComparisonBadField, "comparison file, file error reason"},
    CatalogueText{kComparisonTooMany, "comparison file, file error reason"},
};

// Has the same entry form as kTranslated and is kept as a separate table, so a reader of the two
// spans can tell the groups apart by which span an entry came from. Its count is likewise deduced
// from the entries.
constexpr std::array kUntranslated = {
    CatalogueText{"Datový soubor byl načten. Zkontrolujte nastavení signálu a proveďte analýzu",
                  "open command notice"},
    CatalogueText{"Neplatný vstupní vzorek. Soubor DIG nemá správný formát", "open command error"},
    CatalogueText{"Nahrávka musí být 8bitů nebo 16bitů s frekvencí 22050Hz nebo 44100Hz "
                  "nekompresovaná",
                  "open command error"},
    CatalogueText{"Pozor, máte nevhodně zvolené limity pro rozpoznání signálu. Data nelze "
                  "zpracovat.",
                  "analysis, too few pulses"},
    CatalogueText{"InitString of CoolGrid was not filled correctly !", "grid message"},
    CatalogueText{"Ulož nastavení", "grid popup menu"},
    CatalogueText{"Obnov nastavení", "grid popup menu"},
    CatalogueText{"Zavři menu", "grid popup menu"},
    CatalogueText{"Select a file", "open-file dialog title"},
    CatalogueText{"Wav audio sample (*.wav)", "open-file dialog filter"},
    CatalogueText{"Digital sample (*.dig)", "open-file dialog filter"},
    // Kept as they are on purpose.
    CatalogueText{"Language", "menu mnulang"},
    CatalogueText{"English", "menu mnuenglish"},
    CatalogueText{"Česky", "menu mnuczech"},
    CatalogueText{"Slovenčina", "menu mnuslovak"},
    CatalogueText{"OK", "frmhelp MyButton4"},
    CatalogueText{"by Velmora", "frmhelp Label1(1)"},
};

}  // namespace

// The spans refer to arrays with static storage duration, so they stay valid for the whole
// program, and their element type is const, so callers cannot change an entry.
std::span<const CatalogueText> TranslatedTexts() { return kTranslated; }
// The span's size follows the array's deduced count, so adding or removing an entry needs no other
// edit.
std::span<const CatalogueText> UntranslatedTexts() { return kUntranslated; }

}  // namespace torqvista
