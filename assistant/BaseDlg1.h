// The common base of the colour assistant's dialogs: a dialog frame with a
// right-hand panel carrying the product logo; a click on the logo opens the
// product's web site.
#pragma once

#include <QDialog>

class TImage;
class TPanel;

class TBaseDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBaseDlg(QWidget* parent = nullptr);

    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TImage* Image1 = nullptr;

public slots:
    void imgKRVLogoClick();

protected:
    // Sets the client size and keeps the right panel along the right edge.
    void SetClientSize(int width, int height);
    void showEvent(QShowEvent* event) override;

private:
    // Whether the dialog was placed when it was first shown.
    bool centred_ = false;
    void centreOnScreen();
};
