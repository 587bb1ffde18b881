/*
 * Lays out the gradient page as one horizontal row and links the hue slider to the gradient square
 * through the slider's change callback.
 */
#include "GradientFrame.h"

#include <QHBoxLayout>

#include "ColorGradient.h"
#include "ColorSlider.h"
#include "vcl/Controls.h"

TfrmGradient::TfrmGradient(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frmGradient"));
    resize(270, 280);
    setAutoFillBackground(true);

    // Right to left, as the frame aligns them: the spacer, the strip, the square filling the rest.
    ColorGradient1 = new TColorGradient(this);
    ColorGradient1->setObjectName(QStringLiteral("ColorGradient1"));
    ColorGradient1->SetBorder(true);
    ColorGradient1->SetTabStop(true);
    ColorGradient1->SetColor(clWhite);
    ColorSlider1 = new TColorSlider(this);
    ColorSlider1->setObjectName(QStringLiteral("ColorSlider1"));
    ColorSlider1->setFixedWidth(24);
    // Set before OnChange is assigned, so this initial position does not run ColorSlider1Change.
    ColorSlider1->SetPosition(0.5);
    ColorSlider1->SetGradient(ColorGradient1);
    ColorSlider1->SetTabStop(true);
    ColorSlider1->OnChange = [this](QObject*) { ColorSlider1Change(); };
    Bevel1 = new QWidget(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFixedWidth(10);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch factor 1 gives the square all the width left after the 24-pixel strip and the
    // 10-pixel spacer.
    layout->addWidget(ColorGradient1, 1);
    layout->addWidget(ColorSlider1);
    layout->addWidget(Bevel1);
}

void TfrmGradient::ColorSlider1Change()
{
    // The slider's position is passed to the square as its hue unchanged.
    ColorGradient1->SetHue(ColorSlider1->Position());
}
