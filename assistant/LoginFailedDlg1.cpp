/*
 * Builds the fixed-size notice shown when logging on to the online library fails, naming the site
 * host from settings and offering a registration link. ShowLoginFailed runs it modally. OK accepts
 * it, and showEvent centres it on its screen before it appears.
 */
#include "LoginFailedDlg1.h"

#include "Settings.h"
#include "UsersPageLink.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

namespace {

// The host name of the web site, as the notice names it.
QString siteHost()
{
    // Only the host part of the configured site base is shown; a base that does not parse gives an
    // empty name.
    return QUrl(QString::fromStdString(settings::SiteBase())).host();
}

} // namespace

TLoginFailedDlg::TLoginFailedDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("LoginFailedDlg"));
    setWindowTitle(QStringLiteral("Login failed"));
    // CustomizeWindowHint replaces the default decorations with just the title and the window
    // menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setFixedSize(366, 150);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 33, 33);
    Image1->setAlignment(Qt::AlignCenter);
    // The style's own warning icon, drawn at 32 pixels inside the 33-pixel box.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    Label1 = new QLabel(QStringLiteral("Login failed. The username and password you have provided are invalid or do "
                                       "not exist at %1.")
                            .arg(siteHost()),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setGeometry(52, 8, 306, 44);
    Label2 = new QLabel(QStringLiteral("In order to obtain a username and password, you must register."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setGeometry(52, 58, 306, 30);
    Label3 = new TUsersPageLink(QStringLiteral("Click here to register."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(52, 90, 306, 18);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setGeometry(145, 116, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TLoginFailedDlg::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        // Centred by its frame geometry, so the title bar counts, on the available area of the
        // screen the dialog is on.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void ShowLoginFailed(QWidget* owner)
{
    TLoginFailedDlg dialog(owner);
    // The result is ignored: the notice only informs.
    dialog.exec();
}
