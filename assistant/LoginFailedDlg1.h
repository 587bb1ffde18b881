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

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TUsersPageLink* Label3 = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the notice modally.
void ShowLoginFailed(QWidget* owner);
