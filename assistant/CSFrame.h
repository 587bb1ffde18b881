// The colour-scheme page: the harmony wheel over the variation grid, with the
// relationship list, the variations and a reset button. The chosen
// relationship and variation are kept in the options.
#pragma once

#include <QFrame>

class QComboBox;
class QPushButton;
class TColorSelector;
class TColorWheel;
class TRadioGroup;

class TfrmColorWheel : public QFrame {
    Q_OBJECT
public:
    explicit TfrmColorWheel(QWidget* parent = nullptr);

    TColorSelector* ColorSelector1 = nullptr;
    TColorWheel* ColorWheel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    QPushButton* Button1 = nullptr;

    void ComboBox1Change();
    void RadioGroup1Click();
    void Button1Click();
};
