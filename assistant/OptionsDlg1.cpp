/*
 * Builds a three-tab options dialog on TBaseDlg: a checklist of tabs whose states are written to
 * Options when OK is pressed, and buttons that open web pages. Each page address is formatted from
 * a string-table entry with the site's base address and the version, checked by
 * settings::RequireWebAddress and opened by the shell. Help opens the options topic of the
 * application help.
 */
#include "OptionsDlg1.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "EventGuard.h"
#include "Misc.h"
#include "Settings.h"
#include "help/HtmlHelp.h"
#include "vcl/Controls.h"
#include "win32/MessageBox.h"
#include "win32/Resources.h"
#include "win32/Shell.h"

namespace {

// String-table entries of the web links.
constexpr unsigned updatesPage = 2;
constexpr unsigned feedbackPage = 12;
constexpr unsigned recommendPage = 13;
constexpr unsigned downloadPage = 14;

constexpr int optionsHelpContext = 1013;

// The version as the update page expects it: every "." written as "%2E".
const std::string versionForWeb = "2%2E02%2E0312";

// Shown once per process, after the first OK.
bool changesNoticeShown = false;

} // namespace

TOptionsDlg::TOptionsDlg(QWidget* parent) : TBaseDlg(parent)
{
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(QStringLiteral("Options"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 8, 450, 308);

    auto* optionsPage = new QWidget;
    GroupBox1 = new QGroupBox(QStringLiteral("Tabs "), optionsPage);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 426, 256);
    CheckListBox1 = new QListWidget(GroupBox1);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(10, 22, 406, 224);
    // Item k mirrors Options.TabVisible(k), so OKActionExecute reads the states back by the same
    // index; TabCaptions must have at least tabCount entries.
    for (int k = 0; k < TOptions::tabCount; ++k) {
        auto* item = new QListWidgetItem(QString::fromLatin1(TabCaptions[static_cast<std::size_t>(k)]), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Options.TabVisible(k) ? Qt::Checked : Qt::Unchecked);
    }
    PageControl1->addTab(optionsPage, QStringLiteral("Options"));

    auto* updatesPageWidget = new QWidget;
    btnUpdates = AddButton(updatesPageWidget, "btnUpdates", QStringLiteral("Check for updates...."), QRect(8, 8, 180, 27));
    connect(btnUpdates, &QPushButton::clicked, this, Guarded(this, [this](bool) { OpenWebPage(updatesPage); }));
    PageControl1->addTab(updatesPageWidget, QStringLiteral("Updates"));

    auto* actionsPage = new QWidget;
    btnFeedback = AddButton(actionsPage, "btnFeedback", QStringLiteral("Feedback"), QRect(8, 8, 180, 27));
    btnRecommend = AddButton(actionsPage, "btnRecommend", QStringLiteral("Recommend to a friend"), QRect(8, 42, 180, 27));
    btnDownload = AddButton(actionsPage, "btnDownload", QStringLiteral("Free download of Quorin"), QRect(8, 76, 180, 27));
    connect(btnFeedback, &QPushButton::clicked, this, Guarded(this, [this](bool) { OpenWebPage(feedbackPage); }));
    connect(btnRecommend, &QPushButton::clicked, this, Guarded(this, [this](bool) { OpenWebPage(recommendPage); }));
    connect(btnDownload, &QPushButton::clicked, this, Guarded(this, [this](bool) { OpenWebPage(downloadPage); }));
    PageControl1->addTab(actionsPage, QStringLiteral("Actions"));

    // OK, Cancel and Help go on the base dialog's Panel1.
    btnOK = AddButton(Panel1, "btnOK", QStringLiteral("OK"), QRect(10, 60, 94, 25));
    btnOK->setDefault(true);
    btnCancel = AddButton(Panel1, "btnCancel", QStringLiteral("Cancel"), QRect(10, 92, 94, 25));
    btnHelp = AddButton(Panel1, "btnHelp", QStringLiteral("Help"), QRect(10, 124, 94, 25));
    // OK goes through OKActionExecute, so the options are written before the dialog accepts.
    // Cancel only rejects, which leaves Options as they were.
    connect(btnOK, &QPushButton::clicked, this, &TOptionsDlg::OKActionExecute);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TOptionsDlg::btnHelpClick);
}

void TOptionsDlg::OKActionExecute()
{
    // Every tab's state is written back, including the unchanged ones.
    for (int k = 0; k < TOptions::tabCount; ++k)
        Options.TabVisible(k) = CheckListBox1->item(k)->checkState() == Qt::Checked;
    // Because the flag is a file-scope static, the notice appears after the first OK in the
    // process, even if nothing changed, and never again.
    if (!changesNoticeShown) {
        changesNoticeShown = true;
        MessageBox(this, "The changes will be in effect the next time you will start Tavrin.", "Information",
                   MB_OK | MB_ICONINFORMATION);
    }
    accept();
}

void TOptionsDlg::btnHelpClick()
{
    help::ApplicationHelpContext(optionsHelpContext, this);
}

std::string TOptionsDlg::WebPageAddress(unsigned entry)
{
    // The entry is the format text; the site's base address and versionForWeb are passed as its
    // first and second arguments.
    return Format(LoadStr(CurrentModule(), entry), settings::SiteBase(), versionForWeb);
}

void TOptionsDlg::OpenWebPage(unsigned entry)
{
    const std::string address = WebPageAddress(entry);
    // The address is checked by settings::RequireWebAddress before anything is handed to the
    // shell.
    settings::RequireWebAddress(address, "web page");
    ShellExecute(this, "open", address, "", "", SW_SHOWNORMAL);
}
