// The "Convert Color" dialog: one colour in RGB, HSB, HTML and the
// first-generation KRV number side by side; whatever the user edits in one
// group is converted into the others and the preview, and OK hands the
// preview's colour to the main dialog.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "BaseDlg1.h"
#include "vcl/Graphics.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TPanel;

// Up and down arrows that step the integer of an edit within a range, without wrapping.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(QWidget* parent, QLineEdit& associate, int min, int max);

    int Min() const { return min_; }
    int Max() const { return max_; }
    // Steps by delta; OnChanging runs before the edit takes the new value.
    void Step(int delta);
    std::function<void()> OnChanging;

    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;

private:
    QLineEdit& associate_;
    int min_;
    int max_;
};

class TConvColDlg : public TBaseDlg {
    Q_OBJECT
public:
    // The group that drives the others.
    enum : std::uint8_t { sourceHSB = 0, sourceRGB = 1, sourceHTML = 3, sourceKRV = 4, sourceNone = 5 };

    explicit TConvColDlg(QWidget* owner = nullptr);

    QGroupBox* GroupBoxHSB = nullptr;
    QLineEdit* EditHSB_H = nullptr;
    QLineEdit* EditHSB_S = nullptr;
    QLineEdit* EditHSB_B = nullptr;
    TUpDown* UpDown1 = nullptr;
    TUpDown* UpDown2 = nullptr;
    TUpDown* UpDown3 = nullptr;
    QGroupBox* GroupBoxRGB = nullptr;
    QLineEdit* EditRGB_R = nullptr;
    QLineEdit* EditRGB_G = nullptr;
    QLineEdit* EditRGB_B = nullptr;
    TUpDown* UpDown4 = nullptr;
    TUpDown* UpDown5 = nullptr;
    TUpDown* UpDown6 = nullptr;
    QGroupBox* GroupBoxHTML = nullptr;
    QLineEdit* EditHTML = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* krvMaskEdit = nullptr;
    TPanel* PanelPreviewColor = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* BitBtn3 = nullptr;

    std::uint8_t SourceGroup = sourceRGB;

    void FormActivate();
    void EditRGB_Change();
    void EditHSB_Change();
    void EditHTMLChange();
    void krvMaskEditChange();
    void BitBtn3Click();
    static bool IsValidRGB(int R, int G, int B);
    void RefreshFromColor(TColor colour);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* addGroup(const char* name, const QString& title, int top);
    // One edit with its label and up-down arrows in a row of three.
    struct Channel {
        const char* edit = nullptr;
        const char* label = nullptr;
        const char* upDown = nullptr;
        int max;
    };
    void addChannels(QGroupBox* group, const std::array<Channel, 3>& channels, std::uint8_t source,
                     const std::array<QLineEdit**, 3>& edits, const std::array<TUpDown**, 3>& upDowns);
    QLineEdit* addCodeEdit(QGroupBox* group, const char* name, const QString& label, int labelTop, int top);
};
