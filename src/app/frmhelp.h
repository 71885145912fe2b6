#pragma once
// frmhelp: the About window. Modal and sizeable, built anew at every opening: the program's name
// and version, the maker's contact lines and web address (a link), and two pages of its own,
// the help and the version history, shown in an HTML view that stays hidden until one of the
// two buttons is pressed. The pages exist in Czech, English and Slovak; the window shows those of
// the interface language, the Czech ones for a language without pages of its own. The tagged
// controls follow the window's size through CoolResize.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <string_view>

#include "layout/cool_resize.h"
#include "power/power_chart.h"
#include "translation/trans.h"
#include "ui/my_button.h"
#include "ui/open_address.h"
#include "ui/widget_layout.h"

namespace torqvista {

class frmhelp : public QDialog {
    Q_OBJECT

  public:
    frmhelp(Trans& trans, ProgramVersion version, QWidget* parent = nullptr,
            AddressOpener opener = OpenAddress);
    ~frmhelp() override;

    // The two pages as HTML in `language` (a code as Trans's Language holds it), with the maker's
    // addresses filled in; Czech for a language without pages of its own.
    static QString HelpPage(std::string_view language = "CZ");
    static QString HistoryPage(std::string_view language = "CZ");

    const CoolResize& layout() const { return layout_; }

  public slots:
    void MyButton1_Click();  // help
    void MyButton2_Click();  // version history
    void MyButton4_Click();  // OK
    void Label3_Click();     // the web address

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void OpenPageLink(const QUrl& url);
    // Puts a page into the view, laid out readably in its faces.
    void ShowPage(const QString& html);

    AddressOpener opener_;
    QGroupBox* Frame1_ = nullptr;
    QGroupBox* Frame2_ = nullptr;
    QLabel* Image1_ = nullptr;
    QLabel* Label1_[4] = {};
    QLabel* Label3_ = nullptr;
    MyButton* MyButton1_ = nullptr;
    MyButton* MyButton2_ = nullptr;
    MyButton* MyButton4_ = nullptr;
    QTextBrowser* webhelp_ = nullptr;
    QPlainTextEdit* wh_ = nullptr;
    QPlainTextEdit* wi_ = nullptr;

    WidgetLayoutForm* form_ = nullptr;
    CoolResize layout_;
};

}  // namespace torqvista
