// Form translation of any Qt window through the generic adapter: which controls it lists, in
// which order, and what a translation file changes.

#include "ui/widget_translation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>

#include "support/temp_dir.h"
#include "translation/trans.h"
#include "ui/my_button.h"

namespace torqvista {
namespace {

// Builds a small form: a central widget holding a group box with a label and a check box, then a
// button with a tool tip, a text box, an unnamed label and a menu with one item. Every widget is
// parented into main, so the raw pointers stay valid as long as the Window does.
struct Window {
    QMainWindow main;
    QGroupBox* frame;
    QLabel* label;
    QCheckBox* check;
    MyButton* button;
    QLineEdit* box;
    QAction* open;

    Window() {
        main.setWindowTitle(QStringLiteral("Okno"));
        auto* client = new QWidget(&main);
        client->setObjectName(QStringLiteral("client"));
        main.setCentralWidget(client);
        frame = new QGroupBox(QStringLiteral("Ramec"), client);
        frame->setObjectName(QStringLiteral("Frame1"));
        label = new QLabel(QStringLiteral("Popis"), frame);
        label->setObjectName(QStringLiteral("Label1"));
        check = new QCheckBox(QStringLiteral("Volba"), frame);
        check->setObjectName(QStringLiteral("Check1"));
        button = new MyButton(QStringLiteral("Konec"), client);
        button->setObjectName(QStringLiteral("MyButton1"));
        button->setToolTip(QStringLiteral("Ukonci"));
        box = new QLineEdit(QStringLiteral("40"), client);
        box->setObjectName(QStringLiteral("Text1"));
        new QLabel(QStringLiteral("Bez jmena"), client);  // unnamed: not a control
        QMenu* file = main.menuBar()->addMenu(QStringLiteral("Soubor"));
        file->menuAction()->setObjectName(QStringLiteral("mnufile"));
        open = file->addAction(QStringLiteral("Otevrit"));
        open->setObjectName(QStringLiteral("mnuopen"));
    }
};

TEST(WidgetTranslationTest, ListsNamedControlsInTreeOrderThenTheMenus) {
    Window w;
    WidgetTranslation adapter(&w.main);
    // Named widgets come depth first in creation order, so the group box's children follow it
    // before the button, and the unnamed label is skipped. The menu's action and its item come
    // last. Indices below follow this list: 1 is Frame1, 4 MyButton1, 5 Text1 and 7 mnuopen.
    EXPECT_EQ(adapter.ControlNames(), QStringList({"client", "Frame1", "Label1", "Check1",
                                                   "MyButton1", "Text1", "mnufile", "mnuopen"}));
    EXPECT_EQ(adapter.Caption(), "Okno");
    // A group box's caption is its title.
    EXPECT_EQ(adapter.ControlCaption(1), "Ramec");
    EXPECT_EQ(adapter.ControlCaption(5), std::nullopt);  // a text box has no caption
    EXPECT_EQ(adapter.ControlToolTip(4), "Ukonci");
    EXPECT_EQ(adapter.ControlToolTip(7), std::nullopt);  // a menu item has no tool tip here
}

TEST(WidgetTranslationTest, TransTranslatesCaptionsToolTipsAndMenus) {
    test::TempDir dir;
    // Each entry is ":>" and the Czech text, then "=" and its English text, then ";" and CRLF.
    // Every caption and the tool tip in the form has an entry.
    const std::string table =
        ":>Okno=Window;\r\n:>Ramec=Frame;\r\n:>Popis=Caption;\r\n:>Volba=Option;\r\n"
        ":>Konec=Exit;\r\n:>Ukonci=Ends;\r\n:>Soubor=File;\r\n:>Otevrit=Open;\r\n";
    // The file name ends in the code that Language is set to below, and Trans gets the directory
    // with a trailing slash.
    test::WriteBytes(dir / "Trans_EN.txt", {table.begin(), table.end()});
    Trans trans(dir.path().string() + "/");
    trans.Language = "EN";
    Window w;
    WidgetTranslation adapter(&w.main);
    // The adapter writes each translated caption, tool tip and menu text straight back into the
    // live widgets.
    trans.TranslateForm(adapter);
    EXPECT_EQ(w.main.windowTitle(), QStringLiteral("Window"));
    EXPECT_EQ(w.frame->title(), QStringLiteral("Frame"));
    EXPECT_EQ(w.label->text(), QStringLiteral("Caption"));
    EXPECT_EQ(w.check->text(), QStringLiteral("Option"));
    EXPECT_EQ(w.button->caption(), QStringLiteral("Exit"));
    EXPECT_EQ(w.button->toolTip(), QStringLiteral("Ends"));
    // The text box's content is not a caption, so the table cannot touch it.
    EXPECT_EQ(w.box->text(), QStringLiteral("40"));
    // The menu's own text sits on the first action of the menu bar.
    EXPECT_EQ(w.main.menuBar()->actions().front()->text(), QStringLiteral("File"));
    EXPECT_EQ(w.open->text(), QStringLiteral("Open"));

    // Czech: nothing changes.
    Window cz;
    WidgetTranslation czAdapter(&cz.main);
    // The directory holds no CZ table, so the second form keeps its original captions.
    trans.Language = "CZ";
    trans.TranslateForm(czAdapter);
    EXPECT_EQ(cz.button->caption(), QStringLiteral("Konec"));
}

}  // namespace
}  // namespace torqvista
