// The floating preview: the main dialog's new colour as a large swatch, seen
// against white and against black at once, optionally above all windows.
#pragma once

#include <QWidget>

class QCheckBox;
class QToolBar;
class TPanel;
class TShape;

class TfrmNewColorPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmNewColorPreview(QWidget* owner);

    QToolBar* ToolBar1 = nullptr;
    QCheckBox* chkOnTop = nullptr;
    TPanel* Panel1 = nullptr;
    TShape* Shape1 = nullptr;
    TShape* Shape2 = nullptr;
    // The swatch: the main dialog sets its colour.
    TPanel* pnlPreview = nullptr;

public slots:
    void chkOnTopClick();

protected:
    // Closing only hides the window, so that it comes back where it was.
    void closeEvent(QCloseEvent* event) override;
};
