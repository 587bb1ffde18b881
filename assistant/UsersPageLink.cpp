/*
 * Makes a label act as a link. Hovering restyles it through showHover, and a left click released
 * inside it opens the users' page and then emits opened. The address is string resource 16 of the
 * current module, formatted with the site base, and it is checked before the shell is asked to
 * open it.
 */
#include "UsersPageLink.h"

#include "EventGuard.h"
#include "Settings.h"
#include "vcl/SysUtils.h"
#include "win32/Resources.h"
#include "win32/Shell.h"
#include "win32/WinError.h"

#include <QMouseEvent>

namespace {

constexpr UINT usersPage = 16;

} // namespace

TUsersPageLink::TUsersPageLink(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setCursor(Qt::PointingHandCursor);
    // Starts in the unhovered look, so the label is black and plain before the mouse first enters.
    showHover(false);
}

void TUsersPageLink::OpenUsersPage()
{
    const std::string address = Format(LoadStr(CurrentModule(), usersPage), settings::SiteBase());
    settings::RequireWebAddress(address, "users' page");
    // ShellExecute reports failure with a value of 32 or less, and the last OS error is raised
    // then.
    if (ShellExecute(nullptr, "open", address, "", "", SW_SHOWNORMAL) <= 32)
        RaiseLastOSError();
}

void TUsersPageLink::enterEvent(QEnterEvent* event)
{
    showHover(true);
    QLabel::enterEvent(event);
}

void TUsersPageLink::leaveEvent(QEvent* event)
{
    showHover(false);
    QLabel::leaveEvent(event);
}

void TUsersPageLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label and released outside opens nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // opened is emitted only when opening the page did not raise.
    Guarded(this, [this] {
        OpenUsersPage();
        emit opened();
    })();
}

void TUsersPageLink::showHover(bool hovering)
{
    QFont underlined = font();
    underlined.setUnderline(hovering);
    setFont(underlined);
    setStyleSheet(hovering ? QStringLiteral("color: #0000FF") : QStringLiteral("color: black"));
}
