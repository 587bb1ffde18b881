// The progress window of a download: it cannot be closed or cancelled, and
// shows a copying animation and a bar that steps once per finished table.
#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// Pages flying from one folder to another, frame after frame (0 to
// stopFrame), over and over while it plays.
class TCopyAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int stopFrame = 26;

    explicit TCopyAnimation(QWidget* owner = nullptr);

    void SetActive(bool active);
    bool Active() const;
    int Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_ = nullptr;
    int frame_ = 0;
};

class TDownloadDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDownloadDlg(QWidget* owner = nullptr);
    ~TDownloadDlg() override;

    TCopyAnimation* Animate1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // One step of the bar, then the window is painted.
    void StepIt();

protected:
    // Shown: hourglass cursor, the animation plays, the bar at its minimum.
    void showEvent(QShowEvent* event) override;
    // Hidden: the animation stops, the default cursor again.
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool overriding_ = false;
};

// Paints what is pending, as the long steps of a download run on this thread.
void ProcessMessages();

// The owner of a progress window over page, which is disabled meanwhile:
// the page's window, so that the progress window stays enabled and is drawn
// so (a child of the disabled page would be disabled with it), or none when
// the page is a window itself.
QWidget* ProgressOwner(QWidget* page);

// While it lives, the progress window shows and the page it stands over is
// disabled; the page comes back however the download ends.
class TDownloadInProgress {
public:
    TDownloadInProgress(QWidget* page, TDownloadDlg& progress);
    ~TDownloadInProgress();
    TDownloadInProgress(const TDownloadInProgress&) = delete;
    TDownloadInProgress& operator=(const TDownloadInProgress&) = delete;

private:
    QWidget* page_ = nullptr;
    TDownloadDlg& progress_;
};
