/*
 * Builds the About dialog in two frames. The first holds the picture, the version title, the
 * contact lines and a clickable web-address label. The second holds two buttons over an HTML view
 * that starts hidden. Both pages are read from Qt resources in the interface language with the
 * maker's addresses substituted, kept as text in two hidden plain-text editors, and copied into
 * the view by the buttons. Link clicks and the address label go through the injected opener, which
 * receives only the maker's mail and web addresses. Controls given layout tags are recorded by
 * CoolResize after construction and rearranged on each later resize.
 */
#include "app/frmhelp.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "app/maker_contact.h"
#include "app/splash_picture.h"
#include "ui/fonts.h"
#include "ui/readable_text.h"
#include "ui/widget_translation.h"

// The two pages are resources of the windows' static library.
static void InitPages() { Q_INIT_RESOURCE(pages); }

namespace torqvista {
namespace {

// Client size in pixels (8205 x 5700 twips).
constexpr int kWidth = 547;
constexpr int kHeight = 380;

const QColor kTitleRed(0xC0, 0x00, 0x00);
const QColor kDarkRed(0x80, 0x00, 0x00);
const QColor kLinkBlue(0x00, 0x00, 0xC0);

void SetTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

// The page `name` in `language`: help_EN.html beside the Czech help.html.
QString Page(const QString& name, std::string_view language) {
    // Registered before each lookup, so the static page functions work even before any window
    // exists.
    InitPages();
    QString resource = QStringLiteral(":/pages/%1.html").arg(name);
    const QString code =
        QString::fromUtf8(language.data(), static_cast<qsizetype>(language.size()));
    // Only a non-empty, all-letter code may form a resource name. Anything else, such as "" or
    // "E-N", keeps the Czech page.
    const bool plainCode = !code.isEmpty() && std::all_of(code.begin(), code.end(),
                                                          [](QChar c) { return c.isLetter(); });
    // For example, "en" looks for ":/pages/help_EN.html", "cz" stays on the Czech page, and a code
    // whose file is absent falls back to Czech.
    if (plainCode && code.toUpper() != QLatin1String("CZ")) {
        const QString own = QStringLiteral(":/pages/%1_%2.html").arg(name, code.toUpper());
        if (QFile::exists(own)) resource = own;
    }
    QFile file(resource);
    // An unreadable resource gives an empty page, so the view stays blank.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString html = QString::fromUtf8(file.readAll());
    // Every occurrence of each placeholder is replaced, not just the first.
    html.replace(QStringLiteral("{{EMAIL}}"), QString::fromLatin1(kMakerEmail));
    html.replace(QStringLiteral("{{WEB}}"), QString::fromLatin1(kMakerWebAddress));
    return html;
}

// fromUserInput adds a scheme to a bare address, so host() below can be compared with a clicked
// link's host.
QUrl WebUrl() { return QUrl::fromUserInput(QString::fromLatin1(kMakerWebAddress)); }

}  // namespace

frmhelp::frmhelp(Trans& trans, ProgramVersion version, QWidget* parent, AddressOpener opener)
    : QDialog(parent), opener_(std::move(opener)) {
    setObjectName(QStringLiteral("frmhelp"));
    setWindowTitle(QStringLiteral("O aplikaci..."));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    // The controls are built before the size is set and the layout recorded, because the layout
    // needs all tagged controls present.
    BuildControls();
    resize(kWidth, kHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }

    // When created: the version title, the translation, the help page into the hidden view.
    Label1_[0]->setText(QStringLiteral("-= Torqvista v.%1.%2.%3 =-")
                            .arg(version.major)
                            .arg(version.minor)
                            .arg(version.revision));
    WidgetTranslation adapter(this);
    trans.TranslateForm(adapter);
    // The contact line is translated as a pattern; the address goes in afterwards.
    Label1_[3]->setText(
        Label1_[3]->text().replace(QStringLiteral("%1"), QString::fromLatin1(kMakerEmail)));
    // The pages of the language the window was translated into.
    wh_->setPlainText(HelpPage(trans.Language));
    wi_->setPlainText(HistoryPage(trans.Language));
    ShowPage(wh_->toPlainText());
    webhelp_->hide();

    for (MyButton* b : {MyButton1_, MyButton2_, MyButton4_})
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    // Read after translation and the address substitution, so the names match what is displayed.
    for (QLabel* l : Label1_) l->setAccessibleName(l->text());
    Label3_->setAccessibleName(Label3_->text());
    Image1_->setAccessibleName(QStringLiteral("Torqvista"));
    webhelp_->setAccessibleName(Frame2_->title());
    wh_->setAccessibleName(QStringLiteral("wh"));
    wi_->setAccessibleName(QStringLiteral("wi"));

    // When loaded: the tagged controls' places, and the size the window may not go below.
    form_ = new WidgetLayoutForm(this);
    // Records the tagged controls' places at the initial size; resize events arriving before this
    // are skipped by the form_ check in resizeEvent.
    layout_.SetLayout(*form_);
}

// form_ is created with new in the constructor and freed only here.
frmhelp::~frmhelp() { delete form_; }

void frmhelp::BuildControls() {
    auto label = [](QWidget* parent, const QString& name, const QString& text, QRect rect,
                    double points, const QColor& color) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setGeometry(rect);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(ClassicFont(QStringLiteral("Tahoma"), points, true));
        SetTextColor(l, color);
        SetLayoutTag(l, QStringLiteral("\\H"));
        return l;
    };

    Frame1_ = new QGroupBox(this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setGeometry(7, 7, 536, 125);
    SetLayoutTag(Frame1_, QStringLiteral("\\H"));

    // The splash picture, stretched to 2550 x 1545 twips, at the frame's right.
    Image1_ = new QLabel(Frame1_);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setGeometry(358, 11, 170, 103);
    Image1_->setScaledContents(true);
    // Scaled contents stretch the picture to the label's 170 by 103 pixels.
    Image1_->setPixmap(QPixmap::fromImage(SplashPicture()));
    SetLayoutTag(Image1_, QStringLiteral("\\R"));

    Label1_[0] = label(Frame1_, QStringLiteral("Label1(0)"), QStringLiteral("Torqvista"),
                       QRect(8, 8, 342, 34), 18, kTitleRed);
    Label1_[1] = label(Frame1_, QStringLiteral("Label1(1)"), QStringLiteral("by Velmora"),
                       QRect(8, 44, 342, 18), 9.75, kDarkRed);
    Label1_[2] =
        label(Frame1_, QStringLiteral("Label1(2)"),
              QStringLiteral("[ výroba software na zakázku ]"), QRect(8, 64, 342, 17), 9, kDarkRed);
    Label1_[3] = label(Frame1_, QStringLiteral("Label1(3)"), QStringLiteral("[ kontakt : %1 ]"),
                       QRect(8, 82, 342, 17), 9, kDarkRed);
    Label3_ = label(Frame1_, QStringLiteral("Label3"), QString::fromLatin1(kMakerWebAddress),
                    QRect(8, 100, 342, 17), 9, kLinkBlue);
    QFont link = Label3_->font();
    link.setUnderline(true);
    Label3_->setFont(link);
    Label3_->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so eventFilter turns a left-button release on this label into
    // Label3_Click.
    Label3_->installEventFilter(this);

    Frame2_ = new QGroupBox(QStringLiteral("[ Nápověda ]"), this);
    Frame2_->setObjectName(QStringLiteral("Frame2"));
    Frame2_->setGeometry(7, 137, 537, 212);
    SetLayoutTag(Frame2_, QStringLiteral("\\H\\V"));

    auto button = [this](const QString& name, const QString& caption, QRect rect) {
        auto* b = new MyButton(caption, Frame2_);
        b->setObjectName(name);
        b->setGeometry(rect);
        b->setFont(ClassicFont(QStringLiteral("MS Sans Serif"), 8.25));
        return b;
    };
    MyButton1_ =
        button(QStringLiteral("MyButton1"), QStringLiteral("Nápověda"), QRect(10, 20, 110, 24));
    MyButton2_ = button(QStringLiteral("MyButton2"), QStringLiteral("Historie verzí"),
                        QRect(126, 20, 110, 24));

    // Below the two buttons, so that either page can be chosen while the other shows.
    webhelp_ = new QTextBrowser(Frame2_);
    webhelp_->setObjectName(QStringLiteral("webhelp"));
    webhelp_->setGeometry(8, 50, 522, 154);
    // A clicked link is not followed by the view; anchorClicked reaches OpenPageLink, which
    // decides what to open.
    webhelp_->setOpenLinks(false);
    webhelp_->hide();
    SetLayoutTag(webhelp_, QStringLiteral("\\H \\V"));
    connect(webhelp_, &QTextBrowser::anchorClicked, this, &frmhelp::OpenPageLink);

    MyButton4_ = new MyButton(QStringLiteral("OK"), this);
    MyButton4_->setObjectName(QStringLiteral("MyButton4"));
    MyButton4_->setGeometry(226, 354, 81, 23);
    MyButton4_->setFont(ClassicFont(QStringLiteral("MS Sans Serif"), 8.25));

    wh_ = new QPlainTextEdit(this);
    wh_->setObjectName(QStringLiteral("wh"));
    wh_->hide();
    wi_ = new QPlainTextEdit(this);
    wi_->setObjectName(QStringLiteral("wi"));
    // Both editors stay hidden; they only store the two pages for the buttons.
    wi_->hide();

    connect(MyButton1_, &MyButton::Click, this, &frmhelp::MyButton1_Click);
    connect(MyButton2_, &MyButton::Click, this, &frmhelp::MyButton2_Click);
    connect(MyButton4_, &MyButton::Click, this, &frmhelp::MyButton4_Click);
}

QString frmhelp::HelpPage(std::string_view language) {
    return Page(QStringLiteral("help"), language);
}
QString frmhelp::HistoryPage(std::string_view language) {
    return Page(QStringLiteral("history"), language);
}

void frmhelp::MyButton1_Click() {
    ShowPage(wh_->toPlainText());
    // Both buttons share the one view, so each press replaces whichever page was showing.
    webhelp_->show();
}

void frmhelp::MyButton2_Click() {
    ShowPage(wi_->toPlainText());
    webhelp_->show();
}

void frmhelp::ShowPage(const QString& html) {
    webhelp_->setHtml(html);
    // Reapplied after every setHtml, since setHtml replaces the document's contents and their
    // formatting.
    MakeReadable(*webhelp_->document());
}

void frmhelp::MyButton4_Click() { accept(); }

void frmhelp::Label3_Click() {
    // Without an opener the click does nothing.
    if (opener_) opener_(QString::fromLatin1(kMakerWebAddress));
}

// Links of the pages: only the maker's own two addresses are opened.
void frmhelp::OpenPageLink(const QUrl& url) {
    if (!opener_) return;
    const QUrl mail(QStringLiteral("mailto:") + QString::fromLatin1(kMakerEmail));
    // Only an exact match counts; a mailto link carrying a query such as a subject differs and is
    // ignored.
    if (url == mail) {
        opener_(url.toString());
    } else if (url.host() == WebUrl().host() &&
               (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
        opener_(QString::fromLatin1(kMakerWebAddress));
    }
}

void frmhelp::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Before form_ exists there is no recorded layout to redraw.
    if (form_ != nullptr) layout_.RedrawLayout();
}

bool frmhelp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            Label3_->rect().contains(mouse->position().toPoint())) {
            Label3_Click();
            // Consumed, so the label does not handle the release as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace torqvista
