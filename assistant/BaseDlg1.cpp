/*
 * Lays out the common dialog frame: a fixed client size, a borderless right-hand panel of full
 * height, and a lowered panel framing the logo, whose click opens the product site. SetClientSize
 * re-centres the dialog on its screen until the first show; showEvent centres it once more and
 * sets centred_, after which later size changes leave the position alone.
 */
#include "BaseDlg1.h"

#include <QGuiApplication>
#include <QScreen>

#include "LibraryResources.h"
#include "Settings.h"
#include "vcl/Controls.h"
#include "win32/Shell.h"

namespace {

constexpr int panelWidth = 114;

} // namespace

TBaseDlg::TBaseDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BaseDlg"));
    // The dialogs' font: 11 pixels high.
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    Panel1 = new TPanel(this, TPanel::Bevel::None);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new TPanel(Panel1, TPanel::Bevel::Lowered);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setCursor(Qt::PointingHandCursor);
    Image1 = new TImage(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(LibraryBitmap("LOGO"));
    Image1->setGeometry(Panel2->lineWidth(), Panel2->lineWidth(), 105, 23);
    // The bevel panel grows by its line width on each side so the 105 by 23 logo sits inside the
    // bevel; a line width of 1 gives 107 by 25.
    Panel2->setGeometry(4, 19, 105 + 2 * Panel2->lineWidth(), 23 + 2 * Panel2->lineWidth());
    connect(Image1, &TImage::clicked, this, &TBaseDlg::imgKRVLogoClick);
    SetClientSize(580, 324);
}

void TBaseDlg::SetClientSize(int width, int height)
{
    setFixedSize(width, height);
    // The panel follows the right edge: at 580 wide it starts at x 466.
    Panel1->setGeometry(width - panelWidth, 0, panelWidth, height);
    // Until it is shown the dialog stands where it will open, so that a box it
    // shows while it is made (a library that cannot be loaded) stands over it.
    if (!centred_)
        centreOnScreen();
}

void TBaseDlg::centreOnScreen()
{
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TBaseDlg::imgKRVLogoClick()
{
    const std::string site = settings::ProductWebSite();
    // Only a site that IsWebAddress accepts is opened; otherwise the click does nothing.
    if (win32::IsWebAddress(site))
        ShellExecute(this, "open", site, "", "", SW_SHOWNORMAL);
}

void TBaseDlg::showEvent(QShowEvent* event)
{
    if (!centred_) {
        centreOnScreen();
        centred_ = true;
    }
    QDialog::showEvent(event);
}
