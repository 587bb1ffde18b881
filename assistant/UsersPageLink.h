// The link of the online library's dialogs to the web site's users' page,
// where people register and make projects: a label that turns blue and
// underlined while the mouse is over it, and opens the page when clicked.
#pragma once

#include <QLabel>

class TUsersPageLink : public QLabel {
    Q_OBJECT
public:
    TUsersPageLink(const QString& caption, QWidget* parent);

    // Opens Format(string 16, SiteBase), the users' page, in the browser; an
    // address that is no web address, or a shell that fails, raises.
    static void OpenUsersPage();

signals:
    // After the page was asked for.
    void opened();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showHover(bool hovering);
};
