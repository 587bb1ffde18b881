// The notice of a failed log-on to the online colour library, with the link
// to the web site's page where people register.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TUsersPageLink;

class TLoginFailedDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLoginFailedDlg(QWidget* owner = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    TUsersPageLink* Label3;
    QPushButton* OKBtn;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the notice modally.
void ShowLoginFailed(QWidget* owner);
