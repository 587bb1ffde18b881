// The gradient page: the hue strip beside the saturation/brightness square,
// linked so that the strip sets the square's hue.
#pragma once

#include <QFrame>

class TColorGradient;
class TColorSlider;

class TfrmGradient : public QFrame {
    Q_OBJECT
public:
    explicit TfrmGradient(QWidget* parent = nullptr);

    QWidget* Bevel1 = nullptr;
    TColorSlider* ColorSlider1 = nullptr;
    TColorGradient* ColorGradient1 = nullptr;

    void ColorSlider1Change();
};
