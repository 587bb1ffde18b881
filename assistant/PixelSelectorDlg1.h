// The screen colour grabber: press and hold the dropper, drag it over the
// screen while the preview follows the colour under it, release, and "Set"
// hands the colour to the owner. "Zoom" toggles the magnifier.
#pragma once

#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QToolButton;
class ScreenSampler;
class TPanel;
class TZoomDlg;

class TPixelSelectorDlg : public QWidget {
    Q_OBJECT
public:
    explicit TPixelSelectorDlg(QWidget* owner);

    QGroupBox* GroupBox1 = nullptr;
    TPanel* PanelColorPreview = nullptr;
    QPushButton* ButtonSetColor = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QToolButton* btnZoom = nullptr;
    QToolButton* btnClose = nullptr;
    QCheckBox* chkOnTop = nullptr;
    QToolButton* SpeedButtonDropper = nullptr;
    QAction* ZoomAction = nullptr;

    // Fired by "Set" with the Set button as sender; the owner reads the colour
    // of PanelColorPreview.
    std::function<void(QObject* sender)> OnSetColor;

    TZoomDlg* Magnifier = nullptr;

    bool holding() const { return holding_; }
    bool sampling() const { return sampling_; }

public slots:
    void chkOnTopClick();
    void btnCloseClick();
    void ButtonSetColorClick();
    void ZoomActionExecute();
    void ZoomActionUpdate();
    void SpeedButtonDropperClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SpeedButtonDropperMouseDown(Qt::MouseButton button);
    void SpeedButtonDropperMouseMove(QPointF inWindow);
    void SpeedButtonDropperMouseUp(Qt::MouseButton button);
    void releaseDropper();

    bool placed_ = false;
    bool holding_ = false;
    bool sampling_ = false;
    ScreenSampler* portal_ = nullptr;
};
