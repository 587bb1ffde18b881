/*
 * Builds the progress window shown during a download, its drawn copying animation, and a scope
 * guard that disables the page and shows the window for the download's lifetime. The download runs
 * on the UI thread, so each step pumps pending events through ProcessMessages to repaint. The
 * dialog sets the wait cursor on show and removes it on hide or destruction, with overriding_
 * keeping each set matched by one restore.
 */
#include "DownloadDlg1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

void ProcessMessages()
{
    // User input is held back, so clicks and keys queued during the download are not handled here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QWidget* ProgressOwner(QWidget* page)
{
    QWidget* window = page->window();
    return window == page ? nullptr : window;
}

TDownloadInProgress::TDownloadInProgress(QWidget* page, TDownloadDlg& progress) : page_(page), progress_(progress)
{
    // Disabled first, then events are processed so the window appears before the blocking work
    // starts.
    page_->setEnabled(false);
    progress_.show();
    ProcessMessages();
}

TDownloadInProgress::~TDownloadInProgress()
{
    page_->setEnabled(true);
    progress_.hide();
}

TCopyAnimation::TCopyAnimation(QWidget* owner) : QWidget(owner), timer_(new QTimer(this))
{
    setObjectName("Animate1");
    setFixedSize(272, 60);
    // At 60 ms per frame, the 27 frames 0 to 26 make one flight of about 1.6 seconds.
    timer_->setInterval(60);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Wraps from stopFrame back to 0, so the page flies again.
        frame_ = frame_ >= stopFrame ? 0 : frame_ + 1;
        update();
    });
}

void TCopyAnimation::SetActive(bool active)
{
    if (active) {
        // Restarts from the first frame each time it is activated.
        frame_ = 0;
        timer_->start();
    } else {
        timer_->stop();
    }
    update();
}

bool TCopyAnimation::Active() const
{
    return timer_->isActive();
}

void TCopyAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto folder = [&painter](QRectF box) {
        painter.setPen(QColor(0x80, 0x60, 0x00));
        painter.setBrush(QColor(0xF0, 0xC8, 0x50));
        painter.drawRoundedRect(box, 3, 3);
        // The tab sits on the top edge and spans 40 percent of the folder's width.
        painter.drawRect(QRectF(box.x(), box.y() - 5, box.width() * 0.4, 6));
    };
    folder(QRectF(8, 22, 48, 32));
    folder(QRectF(width() - 56, 22, 48, 32));
    // The page rises out of the first folder, arcs over and drops into the other.
    const double t = frame_ / double(stopFrame);
    // t runs from 0 to 1, so x goes from 20 to width - 60, e.g. 20 to 212 in the 272-pixel widget.
    const double x = 20 + t * (width() - 80);
    // The sine lifts the page by up to 20 pixels at mid-flight (t = 0.5 gives y = 4) and returns
    // it to 24 at both ends.
    const double y = 24 - 20 * std::sin(t * 3.14159265358979);
    painter.setPen(Qt::darkGray);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(x, y, 18, 24));
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(x + 3, y + 5 + 4 * line), QPointF(x + 15, y + 5 + 4 * line));
}

TDownloadDlg::TDownloadDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName("DownloadDlg");
    setWindowTitle("Downloading colors from Web");
    // A dialog border without any border icon: nothing closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Animate1 = new TCopyAnimation(this);
    Label1 = new QLabel("This operation may take a few minutes. Please wait...", this);
    Label1->setObjectName("Label1");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    // Range 0 to 2: one step per table of the two-table download.
    ProgressBar1->setRange(0, 2);
    ProgressBar1->setTextVisible(false);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    // Kept disabled: no download can be stopped from here.
    CancelBtn->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Animate1, 0, Qt::AlignHCenter);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    adjustSize();
    // Centred on the primary screen's available area once adjustSize has set the final size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TDownloadDlg::~TDownloadDlg()
{
    // Restores a cursor set by showEvent if the dialog is destroyed while still shown.
    if (overriding_)
        QApplication::restoreOverrideCursor();
}

void TDownloadDlg::StepIt()
{
    // Clamped at the maximum, so extra steps leave the bar full.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
    ProcessMessages();
}

void TDownloadDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Prevents stacking a second override cursor when showEvent runs twice without a hide.
    if (!overriding_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    overriding_ = true;
    Animate1->SetActive(true);
    ProgressBar1->setValue(ProgressBar1->minimum());
    ProcessMessages();
}

void TDownloadDlg::hideEvent(QHideEvent* event)
{
    Animate1->SetActive(false);
    if (overriding_)
        QApplication::restoreOverrideCursor();
    overriding_ = false;
    QDialog::hideEvent(event);
    ProcessMessages();
}

void TDownloadDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring every close request keeps the window open whatever asks it to close.
    event->ignore();
}

void TDownloadDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog.
    if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}
