#include "translation/trans.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "translation/codepage.h"

namespace torqvista {
namespace {

using test::TempDir;

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Writes a translation file given in UTF-8 as the program ships them: Windows-1250.
void WriteTable(const std::filesystem::path& path, const std::string& utf8) {
    test::WriteBytes(path, Bytes(Utf8ToCp1250(utf8)));
}

std::string Folder(const TempDir& dir) { return dir.path().string() + "/"; }

TEST(TransLookup, RulesOfTheTable) {
    Trans trans("");
    const std::string nbsp = "\u00A0";
    struct Case {
        std::string table, text, expected;
    };
    const std::vector<Case> cases = {
        {":>Konec=  Exit  ;\r\n", "Konec", "Exit"},            // blanks around the value go
        {":>Konec=  Exit  ;\r\n", "KONEC", "Exit"},            // the key ignores case
        {":>Čas=Time;", "ČAS", "Time"},                        // ...Czech letters included
        {":>ĽAVÝ=Left;", "ľavý", "Left"},                      // ...and Slovak ones
        {":>Tisk=Print;\r\n:>Tisk=Second;", "Tisk", "Print"},  // the first entry wins
        {":>Analyzuj=;", "Analyzuj", "Analyzuj"},              // empty value: unchanged
        {":>Analyzuj=   ;", "Analyzuj", "Analyzuj"},           // blanks only: unchanged
        {":>A=x;y;", "A", "x"},                                // value ends at the first ";"
        {":>A=x;\r\n:>B=last", "B", "last"},                   // no ";": runs to the end
        {":>B=value\r\n:>C=y", "B", "value\r\n:>C=y"},
        {":>a=b=c;", "a=b", "b=c"},  // a key with "=" yields the rest of its key and the value
        {":>A=x=y;", "A", "x=y"},    // "=" inside a value is kept
        {":> otáčkách=" + nbsp + "rpm;", " otáčkách", nbsp + "rpm"},  // nbsp survives trimming
        {":> otáčkách=" + nbsp + "rpm;", "otáčkách", "otáčkách"},     // the key keeps its blanks
        {":>A=\tx\r;", "A", "\tx\r"},                                 // only blanks are trimmed
        {":>=empty key;", "", ""},  // an empty text stays empty even with an empty key
        {":>Tisk výsledků=Print results;", "Tisk", "Tisk"},  // no partial keys
        {"garbage\r\nmore = text; :>A=x;", "A", "x"},        // text outside entries is ignored
        {"", "Konec", "Konec"},
        {":>Konec", "Konec", "Konec"},  // key without "=": no entry
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trans.Translate(c.table, c.text), c.expected) << c.table << " / " << c.text;
    }
}

TEST(TransLookup, PartsAndParameters) {
    Trans trans("");
    EXPECT_EQ(Trans::RightPart("key=value", "="), "value");
    EXPECT_EQ(Trans::RightPart("key=", "="), "");  // found at the last character
    EXPECT_EQ(Trans::RightPart("key", "="), "");
    EXPECT_EQ(Trans::RightPart("aXbxc", "x"), "bxc");  // first occurrence, any case
    EXPECT_EQ(Trans::LeftPart("value;rest", ";"), "value");
    EXPECT_EQ(Trans::LeftPart(";rest", ";"), "");  // found at the first character
    EXPECT_EQ(Trans::LeftPart("value", ";"), "value");

    // ReturnParameter with its own delimiter, and the Terminator when the delimiter is empty.
    EXPECT_EQ(trans.ReturnParameter("a=1|b= 2 |", "B", "|"), "2");
    EXPECT_EQ(trans.ReturnParameter("a=1;b=2;", "b", ""), "2");
    EXPECT_EQ(trans.ReturnParameter("a=1;b=2;", "c", ""), "");
    trans.Terminator = "#";
    EXPECT_EQ(trans.ReturnParameter("a=1#;b=2", "a", ""), "1");
}

TEST(TransFiles, CzechNeedsNoFile) {
    TempDir dir;
    WriteTable(dir / "Trans_CZ.txt", ":>Konec=Wrong;");
    Trans trans(Folder(dir));
    trans.Language = "CZ";
    EXPECT_EQ(TranslateText(trans, "Konec"), "Konec");
    EXPECT_EQ(trans.TranslateText(""), "");
    EXPECT_TRUE(trans.LanguageData.empty());
}

TEST(TransFiles, MissingFileIsLookedForAgainUntilItAppears) {
    TempDir dir;
    Trans trans(Folder(dir));
    trans.Language = "EN";
    EXPECT_EQ(trans.TranslateText("Konec"), "Konec");
    EXPECT_TRUE(trans.LanguageData.empty());

    WriteTable(dir / "Trans_EN.txt", ":>Konec=Exit;\r\n");
    EXPECT_EQ(trans.TranslateText("Konec"), "Exit");

    // Once read, the table is kept: a later change of the file is not seen.
    WriteTable(dir / "Trans_EN.txt", ":>Konec=Quit;\r\n");
    EXPECT_EQ(trans.TranslateText("Konec"), "Exit");
}

TEST(TransFiles, TableAlwaysBelongsToTheCurrentLanguage) {
    TempDir dir;
    WriteTable(dir / "Trans_EN.txt", ":>Konec=Exit;\r\n");
    WriteTable(dir / "trans_sk.TXT", ":>Konec=Koniec;\r\n");  // the name ignores case
    Trans trans(Folder(dir));
    trans.Language = "EN";
    EXPECT_EQ(trans.TranslateText("Konec"), "Exit");
    trans.Language = "SK";
    EXPECT_EQ(trans.TranslateText("Konec"), "Koniec");
    trans.Language = "EN";
    EXPECT_EQ(trans.TranslateText("Konec"), "Exit");
    // A language without a file leaves no table of another language behind.
    trans.Language = "DE";
    EXPECT_EQ(trans.TranslateText("Konec"), "Konec");
    EXPECT_TRUE(trans.LanguageData.empty());
}

TEST(TransFiles, ReadFileMarkersAndDecoding) {
    TempDir dir;
    Trans trans(Folder(dir));
    // Windows-1250 bytes come in as UTF-8: 0xC8 is "Č", 0xE8 "č", 0xBE "ľ".
    test::WriteBytes(dir / "Trans_SK.txt", Bytes(":>\xC8"
                                                 "as=\xE8"
                                                 "as \xBE"
                                                 "ava;"));
    EXPECT_EQ(trans.ReadFile(Folder(dir) + "TRANS_sk.txt"), ":>Čas=čas ľava;");

    EXPECT_EQ(trans.ReadFile(Folder(dir) + "Trans_XX.txt"), "ERROR");
    EXPECT_EQ(trans.ReadFile(Folder(dir) + "nowhere/Trans_EN.txt"), "ERROR");
    std::filesystem::create_directory(dir / "Trans_DIR.txt");  // not an ordinary file
    EXPECT_EQ(trans.ReadFile(Folder(dir) + "Trans_DIR.txt"), "ERROR");
    test::WriteBytes(dir / ".Trans_HID.txt", Bytes(":>a=b;"));  // hidden
    EXPECT_EQ(trans.ReadFile(Folder(dir) + ".Trans_HID.txt"), "ERROR");

    // A folder that is a file cannot be searched; the marker becomes a table without entries.
    test::WriteBytes(dir / "plain", Bytes("x"));
    const std::string invalid = Folder(dir) + "plain/Trans_EN.txt";
    EXPECT_EQ(trans.ReadFile(invalid), "Invalid resource file path: " + invalid);
    Trans broken(Folder(dir) + "plain/");
    broken.Language = "EN";
    EXPECT_EQ(broken.TranslateText("Konec"), "Konec");
}

TEST(TransFiles, OfTwoNamesDifferingInCaseTheExactOneWins) {
    TempDir dir;
    WriteTable(dir / "trans_en.txt", ":>Konec=lower;");
    WriteTable(dir / "Trans_EN.txt", ":>Konec=exact;");
    Trans trans(Folder(dir));
    trans.Language = "EN";
    EXPECT_EQ(trans.TranslateText("Konec"), "exact");
}

TEST(TransFiles, BadFilesLeaveTextsCzech) {
    TempDir dir;
    Trans trans(Folder(dir));
    trans.Language = "EN";
    struct Case {
        std::string name, bytes, text, expected;
    };
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
    const std::vector<Case> cases = {
        {"empty", "", "Konec", "Konec"},
        {"binary", binary, "Konec", "Konec"},
        // NUL bytes and noise do not stop the search.
        {"binary with entry", std::string("\0\xFF\x01", 3) + binary + ":>Konec=Exit;", "Konec",
         "Exit"},
        {"missing last terminator", ":>Analyzuj=Analyse;\r\n:>Konec=Exit\r\n", "Konec", "Exit\r\n"},
        // UTF-8 instead of Windows-1250: the Czech keys no longer match, plain ones still do.
        {"utf-8", ":>Čas=Time;\r\n:>Konec=Exit;\r\n", "Čas", "Čas"},
        {"utf-8 ascii key", ":>Čas=Time;\r\n:>Konec=Exit;\r\n", "Konec", "Exit"},
        {"key with blanks", ":> Konec =Exit;", "Konec", "Konec"},
        {"key with blanks exact", ":> Konec =Exit;", " Konec ", "Exit"},
    };
    for (const Case& c : cases) {
        test::WriteBytes(dir / "Trans_EN.txt", Bytes(c.bytes));
        trans.LanguageData.clear();  // make the next translation read the new file
        EXPECT_EQ(trans.TranslateText(c.text), c.expected) << c.name;
    }
}

TEST(TransFiles, HugeFileIsSearchedWhole) {
    TempDir dir;
    std::string text(8 << 20, 'x');
    for (std::size_t i = 0; i < text.size(); i += 64) text.replace(i, 10, ":>Konex=;\r");
    text += ":>Konec=Exit;\r\n";
    test::WriteBytes(dir / "Trans_EN.txt", Bytes(text));
    Trans trans(Folder(dir));
    trans.Language = "EN";
    EXPECT_EQ(trans.TranslateText("KONEC"), "Exit");
    // The first of the many early entries wins, and its value is empty.
    EXPECT_TRUE(trans.TranslateText("Konex") == "Konex");
}

// A window made of plain strings; a control may lack a caption or a tool tip, and may refuse
// a new caption.
class FakeWindow : public TranslatableWindow {
  public:
    struct Control {
        std::optional<std::string> caption, toolTip;
        bool refuses = false;
    };
    std::string caption;
    std::vector<Control> controls;
    std::vector<std::string> asked;  // the order in which texts were set

    std::string Caption() const override { return caption; }
    void SetCaption(const std::string& text) override { caption = text; }
    std::size_t ControlCount() const override { return controls.size(); }
    std::optional<std::string> ControlCaption(std::size_t i) const override {
        return controls[i].caption;
    }
    void SetControlCaption(std::size_t i, const std::string& text) override {
        if (controls[i].refuses) throw std::runtime_error("read-only");
        asked.push_back(text);
        controls[i].caption = text;
    }
    std::optional<std::string> ControlToolTip(std::size_t i) const override {
        return controls[i].toolTip;
    }
    void SetControlToolTip(std::size_t i, const std::string& text) override {
        asked.push_back(text);
        controls[i].toolTip = text;
    }
};

FakeWindow MainWindowExample() {
    FakeWindow w;
    w.caption = "Tisk výsledků";
    w.controls = {
        {"Otevři soubor", "Otevře audio vzorek WAV nebo digitální vzorek DIG", false},
        {std::nullopt, std::nullopt, false},  // a picture box: neither property
        {"Konec", std::nullopt, true},        // refuses its caption, keeps its place
        {"", "Vytiskne výsledky", false},     // empty caption stays empty
        {"Soubor", std::nullopt, false},      // a menu item
        {"Bez překladu", "", false},
    };
    return w;
}

TEST(TransForm, TranslatesCaptionControlsAndToolTipsInOrder) {
    TempDir dir;
    WriteTable(dir / "Trans_EN.txt",
               ":>Tisk výsledků=Print results;\r\n:>Otevři soubor=Open file;\r\n"
               ":>Otevře audio vzorek WAV nebo digitální vzorek DIG=Opens a recording;\r\n"
               ":>Konec=Exit;\r\n:>Vytiskne výsledky=Prints the results;\r\n"
               ":>Soubor=File;\r\n:>=nothing;\r\n");
    Trans trans(Folder(dir));
    trans.Language = "EN";
    FakeWindow w = MainWindowExample();
    trans.TranslateForm(w);
    EXPECT_EQ(w.caption, "Print results");
    EXPECT_EQ(w.controls[0].caption, "Open file");
    EXPECT_EQ(w.controls[0].toolTip, "Opens a recording");
    EXPECT_FALSE(w.controls[1].caption.has_value());
    EXPECT_FALSE(w.controls[1].toolTip.has_value());
    EXPECT_EQ(w.controls[2].caption, "Konec");
    EXPECT_EQ(w.controls[3].caption, "");
    EXPECT_EQ(w.controls[3].toolTip, "Prints the results");
    EXPECT_EQ(w.controls[4].caption, "File");
    EXPECT_EQ(w.controls[5].caption, "Bez překladu");
    EXPECT_EQ(w.controls[5].toolTip, "");
    EXPECT_EQ(w.asked, (std::vector<std::string>{"Open file", "Opens a recording",
                                                 "Prints the results", "File", "Bez překladu"}));
}

TEST(TransForm, EmptyLanguageBecomesCzechAndMissingFileKeepsCzech) {
    TempDir dir;
    WriteTable(dir / "Trans_EN.txt", ":>Konec=Exit;");
    Trans trans(Folder(dir));
    FakeWindow w = MainWindowExample();
    trans.TranslateForm(w);
    EXPECT_EQ(trans.Language, "CZ");
    EXPECT_EQ(w.caption, "Tisk výsledků");
    EXPECT_TRUE(w.asked.empty());

    trans.Language = "SK";  // no file for it
    trans.TranslateForm(w);
    EXPECT_EQ(w.caption, "Tisk výsledků");
    EXPECT_EQ(w.controls[0].caption, "Otevři soubor");

    // A rebuilt window after switching from English to Slovak gets the Slovak texts.
    trans.Language = "EN";
    FakeWindow english = MainWindowExample();
    english.controls[2].refuses = false;
    trans.TranslateForm(english);
    EXPECT_EQ(english.controls[2].caption, "Exit");
    WriteTable(dir / "Trans_SK.txt", ":>Konec=Koniec;");
    trans.Language = "SK";
    FakeWindow slovak = MainWindowExample();
    slovak.controls[2].refuses = false;
    trans.TranslateForm(slovak);
    EXPECT_EQ(slovak.controls[2].caption, "Koniec");
}

}  // namespace
}  // namespace torqvista
