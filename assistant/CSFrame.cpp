/*
 * Hosts a colour wheel linked to a colour selector, with a list of wheel relationships, a group of
 * variations and a Reset button in one column beside the wheel. Each handler updates the wheel or
 * selector and records the choice in Options.wheelRel and Options.wheelTone. List position n maps
 * to relationship n + 1, so the names follow the relationship values from 1 upward.
 */
#include "CSFrame.h"

#include <QComboBox>

#include <algorithm>
#include <QPushButton>

#include "ColorSelector.h"
#include "ColorWheel.h"
#include "EventGuard.h"
#include "Misc.h"
#include "vcl/Controls.h"

namespace {

const QStringList relationshipNames = {
    QStringLiteral("Single"), QStringLiteral("Analogous"), QStringLiteral("Complementary"), QStringLiteral("Triangle1"),
    QStringLiteral("Triangle2"), QStringLiteral("Tetrad"), QStringLiteral("Pentad"), QStringLiteral("Sextet"),
};

const QStringList variationNames = {
    QStringLiteral("Tone"), QStringLiteral("Shade"), QStringLiteral("Tint"), QStringLiteral("Cold"), QStringLiteral("Warm"),
};

} // namespace

TfrmColorWheel::TfrmColorWheel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frmColorWheel"));
    resize(262, 285);

    ColorSelector1 = new TColorSelector(this);
    ColorSelector1->setObjectName(QStringLiteral("ColorSelector1"));
    ColorSelector1->setGeometry(8, 160, 249, 121);

    // The relationship is set before the grid is linked, as the form is loaded:
    // this first rebuild does not reach the grid.
    ColorWheel1 = new TColorWheel(this);
    ColorWheel1->setObjectName(QStringLiteral("ColorWheel1"));
    ColorWheel1->setGeometry(15, 8, 137, 129);
    ColorWheel1->SetRelationship(TWheelRelationship::Sextet);
    ColorWheel1->SetColorSelector(ColorSelector1);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(relationshipNames);
    // The list, the group and the button stand in one column, as wide as the
    // longest relationship needs.
    const int columnWidth = std::max(97, ComboBox1->sizeHint().width());
    // With a size hint of 120 the list, group and button all take 120; a hint below 97 leaves them
    // at 97.
    ComboBox1->setGeometry(160, 8, columnWidth, 21);
    // Only the user's choice is a change, as with the framework's list.
    connect(ComboBox1, &QComboBox::activated, this, Guarded(this, [this](int) { ComboBox1Change(); }));

    RadioGroup1 = new TRadioGroup(QStringLiteral("Variations"), variationNames, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(160, 32, columnWidth, 93);
    RadioGroup1->SetItemIndex(0);
    connect(RadioGroup1, &TRadioGroup::clicked, this, Guarded(this, [this] { RadioGroup1Click(); }));

    Button1 = AddButton(this, "Button1", QStringLiteral("Reset"), QRect(160, 131, columnWidth, 23));
    connect(Button1, &QPushButton::clicked, this, Guarded(this, [this](bool) { Button1Click(); }));

    // Keyboard focus moves from the list to the group to the button.
    setTabOrder(ComboBox1, RadioGroup1);
    setTabOrder(RadioGroup1, Button1);
}

void TfrmColorWheel::ComboBox1Change()
{
    ColorWheel1->SetRelationship(static_cast<TWheelRelationship>(ComboBox1->currentIndex() + 1));
    // Stores the relationship the wheel reports after the change, not the list index.
    Options.wheelRel = static_cast<std::int32_t>(ColorWheel1->Relationship());
}

void TfrmColorWheel::RadioGroup1Click()
{
    Options.wheelTone = RadioGroup1->ItemIndex();
    // The selector's indicator follows the chosen variation and is drawn again at once.
    ColorSelector1->SetMIndicator(RadioGroup1->ItemIndex());
    ColorSelector1->DrawColorPicker();
}

void TfrmColorWheel::Button1Click()
{
    ColorWheel1->SetRelationship(TWheelRelationship::Sextet);
    Options.wheelRel = static_cast<std::int32_t>(TWheelRelationship::Sextet);
    // Index 7 is Sextet in relationshipNames; setCurrentIndex does not emit activated, so
    // ComboBox1Change does not run again.
    ComboBox1->setCurrentIndex(7);
    RadioGroup1->SetItemIndex(0);
    Options.wheelTone = 0;
}
