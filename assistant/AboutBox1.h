// The About box: the product's name, versions and copyright.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* FileVersion = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    // The product's wide logo at its own size, beside the OK button.
    QLabel* Logo = nullptr;
    QPushButton* OKButton = nullptr;

    // Fills the labels from the library's version information.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};
