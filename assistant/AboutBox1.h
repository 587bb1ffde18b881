// The About box: the product's name, versions and copyright.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* FileVersion;
    QLabel* Copyright;
    QLabel* Comments;
    // The product's wide logo at its own size, beside the OK button.
    QLabel* Logo;
    QPushButton* OKButton;

    // Fills the labels from the library's version information.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};
