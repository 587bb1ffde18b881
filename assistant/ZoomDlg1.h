// The screen magnifier: the screen around the cursor enlarged 2, 4, 6 or 8
// times, with an optional crosshair, refreshed 40 times a second while shown.
// Over its own window it shows its settings instead.
#pragma once

#include <QRect>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QSlider;
class QTimer;

class TZoomDlg : public QWidget {
    Q_OBJECT
public:
    explicit TZoomDlg(QWidget* owner);

    QLabel* Image1 = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox* ZoomFactorGroup = nullptr;
    QSlider* Slider = nullptr;
    QCheckBox* cbSrediste = nullptr;
    QTimer* Timer1 = nullptr;

    // The rectangle of the screen's device pixels shown for the pointer on
    // the device pixel with the current zoom factor: at every scale the
    // magnifier enlarges device pixels, the one under the pointer in the middle.
    QRect SourceRect(QPoint pointer) const;
    // The size of the magnified picture in device pixels.
    QSize PictureSize() const;

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showMagnifiedScreen(QPoint pointer);
};
