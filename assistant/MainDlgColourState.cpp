/*
 * Keeps the dialog's colour state in step with its widgets: the reference box with the new and old
 * swatches and the out-of-gamut marker, the sixteen history swatches, and the masked code field
 * with its Refresh button. Picker, history and Refresh changes go through ChangeNewColor, which
 * settles the marker from OutOfGamutState, moves the previous new colour into the old swatch,
 * optionally pushes it onto the history, repaints and rewrites the code field. A typed code goes
 * the other way: btnRefreshClick reads the field, SetNewColorKRV decodes it and records the
 * decoder's status, and pgcTabsChange then shows the result on the current page.
 */
#include "MainDlg1.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <iterator>

#include "ColorConversion.h"
#include "Colorcrypt.h"
#include "Colorcrypt2.h"
#include "DisplayColours.h"
#include "EventGuard.h"
#include "MainDlgLayout.h"
#include "SphereFrame.h"
#include "NewColorPreview1.h"
#include "vcl/Controls.h"

using main_dialog::addLabel;

namespace {

// Thrown by writeNewColorCode when the new colour has no code.
const char* const notEncodable = "This color could not be mapped to a KRV code.";

// X positions of the eight history columns: panel i sits in column i % 8, in the row at y 19 for i
// below 8 and at y 51 for 8 to 15.
constexpr int historyColumns[] = {12, 38, 65, 91, 117, 143, 170, 196};

// The hint that names where to order the colour for an industry.
QString orderingHint(const QString& industryName)
{
    // The industry's name is lower-cased into the sentence, so "Caulk/Sealant" reads "to order
    // this color in caulk/sealant".
    const std::string industry = LowerCase(industryName.toStdString());
    return QString::fromStdString(Format("To order this color in %s, contact a KRV Affiliate with this code:", industry));
}

// What the message about a typed code adds when the code is a first-generation
// KRV number (three groups of three symbols), which only the converter reads;
// empty for any other code. The code field shows it with blanks where its
// four-symbol groups have a fourth position.
std::string firstGenerationHint(const std::string& typed)
{
    std::string code;
    // Blanks are dropped first because the field shows unfilled positions as blanks: three symbols
    // in each group, "ABC -DEF -GHI ", become "ABC-DEF-GHI", which has 11 characters with dashes
    // at 3 and 7.
    std::ranges::remove_copy(typed, std::back_inserter(code), ' ');
    int R = 0, G = 0, B = 0;
    if (code.size() != 11 || code[3] != '-' || code[7] != '-' || !TColorCrypt().KRVtoRGB(code, R, G, B))
        return {};
    // Appended after a newline to the decoder's own message by btnRefreshClick.
    return "\n" + code + " is a first-generation KRV number: Convert Color turns it into its colour and its KRV number.";
}

} // namespace

void TMainDlg::createColourReference()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Color Reference "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(302, 46, 225, 123);
    addLabel(GroupBox1, QStringLiteral("New Color:"), QRect(10, 22, 70, 16));
    addLabel(GroupBox1, QStringLiteral("Old Color:"), QRect(10, 90, 70, 16));
    pnlNewColor = new TPanel(GroupBox1);
    pnlNewColor->setObjectName(QStringLiteral("pnlNewColor"));
    pnlNewColor->setGeometry(110, 18, 105, 65);
    colorPreviewBtn = new QToolButton(pnlNewColor);
    colorPreviewBtn->setObjectName(QStringLiteral("colorPreviewBtn"));
    // The preview button sits in the new swatch's top-right corner: 105 panel width minus 17
    // button width minus a 2-pixel margin puts it at x 86.
    colorPreviewBtn->setGeometry(105 - 17 - 2, 2, 17, 15);
    colorPreviewBtn->setIconSize(QSize(11, 11));
    pnlOldColor = new TPanel(GroupBox1);
    pnlOldColor->setObjectName(QStringLiteral("pnlOldColor"));
    pnlOldColor->setGeometry(110, 88, 105, 25);
    // Tag -1 means the old swatch shows no colour yet; SetOldColor and pnlOldColorClick read it,
    // and SetOldColor sets it to 0.
    pnlOldColor->Tag = -1;
    connect(pnlOldColor, &TPanel::clicked, this, Guarded(this, [this](TPanel*) { pnlOldColorClick(); }));
    ImageOOG = new QLabel(GroupBox1);
    ImageOOG->setObjectName(QStringLiteral("ImageOOG"));
    ImageOOG->setGeometry(90, 42, 17, 17);
    ImageOOG->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(17, 17));
    // Hidden until showOutOfGamutMarker finds a status of 1.
    ImageOOG->hide();
}

void TMainDlg::createHistory()
{
    GroupBox2 = new QGroupBox(QStringLiteral("Color History "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(302, 174, 225, 83);
    for (int i = 0; i < historySize; ++i) {
        auto* panel = new TPanel(GroupBox2);
        // Panels are named Panel4 to Panel19; InitHistoryPanels finds them by these names, so the
        // two must change together.
        panel->setObjectName(QStringLiteral("Panel%1").arg(4 + i));
        panel->setGeometry(historyColumns[i % 8], i < 8 ? 19 : 51, 23, 23);
        // Tag -1 makes HistoryClick ignore an empty swatch until ShowHistory paints it and sets 0.
        panel->Tag = -1;
        connect(panel, &TPanel::clicked, this, Guarded(this, [this](TPanel* sender) { HistoryClick(sender); }));
    }
    lblAffiliateMsg = addLabel(this, QStringLiteral("To order this color in Caulk/Sealant, contact a KRV Affiliate with this code:"),
                               QRect(311, 274, 207, 32));
    lblAffiliateMsg->setObjectName(QStringLiteral("lblAffiliateMsg"));
    lblAffiliateMsg->setWordWrap(true);
    // fitOrderingHint reads sphFrame1's industry list, so the sphere page must be built before the
    // history.
    fitOrderingHint();
}

void TMainDlg::fitOrderingHint()
{
    // As tall as the hint of any industry needs, growing upwards from just above the code field.
    QLabel& hint = *lblAffiliateMsg;
    // The design text is restored after measuring, so the label ends up with its height grown but
    // its text unchanged.
    const QString designText = hint.text();
    int height = hint.height();
    for (int industry = 0; industry < sphFrame1->cbIndustries->count(); ++industry) {
        hint.setText(orderingHint(sphFrame1->cbIndustries->itemText(industry)));
        height = std::max(height, hint.heightForWidth(hint.width()));
    }
    hint.setText(designText);
    const int bottom = hint.y() + hint.height();
    // The bottom edge stays put: a label at y 274 with height 32 has bottom 306, and if the
    // tallest hint needs 48 it moves to y 258 with height 48.
    hint.setGeometry(hint.x(), bottom - height, hint.width(), height);
}

void TMainDlg::createCodeField()
{
    Label3 = addLabel(this, QStringLiteral("KRV:"), QRect(302, 316, 32, 16));
    Label3->setObjectName(QStringLiteral("Label3"));
    krvMaskEdit = new QLineEdit(this);
    krvMaskEdit->setObjectName(QStringLiteral("krvMaskEdit"));
    krvMaskEdit->setGeometry(336, 312, 113, 22);
    // Four letters or digits, "-", four, "-", four; upper case; "_" marks an empty position.
    krvMaskEdit->setInputMask(QStringLiteral(">NNNN-NNNN-NNNN;_"));
    // Fourteen characters: three groups of four plus two dashes.
    krvMaskEdit->setMaxLength(14);
    // The dialog's eventFilter sees the field's events.
    krvMaskEdit->installEventFilter(this);
    btnRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setGeometry(456, 310, 71, 25);
    // Refresh becomes the default button only through krvMaskEditEnter, not by taking focus
    // itself.
    btnRefresh->setAutoDefault(false);
    connect(btnRefresh, &QPushButton::clicked, this, Guarded(this, [this](bool) { btnRefreshClick(); }));
}

void TMainDlg::SetInitialColor(TColor colour)
{
    // Set directly rather than through ChangeNewColor: no old colour, no history entry and no
    // marker change; the result of CodeOfDisplayColour is not checked, so no error is raised here.
    NewColor = colour;
    showNewColor();
    std::string code;
    CodeOfDisplayColour(NewColor, code);
    krvMaskEdit->setText(QString::fromStdString(code));
}

void TMainDlg::SetNewColor(TColor colour)
{
    // Each change made this way pushes the colour it replaces onto the history.
    ChangeNewColor(colour, true);
}

std::string TMainDlg::GetNewColorKRV() const
{
    std::string code;
    // Derived from NewColor each time, not read from the field; btnRefreshClick compares the typed
    // text against it.
    CodeOfDisplayColour(NewColor, code);
    return code;
}

void TMainDlg::showOutOfGamutMarker()
{
    // One-shot: the marker shows only when the last decode set status 1, and the reset hides it
    // again on the next change.
    ImageOOG->setVisible(OutOfGamutState == 1);
    OutOfGamutState = 0;
}

void TMainDlg::showNewColor()
{
    pnlNewColor->SetColor(NewColor);
    // The preview window is repainted too, only while it is open.
    if (ColorPreview)
        ColorPreview->pnlPreview->SetColor(NewColor);
}

void TMainDlg::writeNewColorCode()
{
    std::string code;
    if (!CodeOfDisplayColour(NewColor, code))
        throw Exception(notEncodable);
    krvMaskEdit->setText(QString::fromStdString(code));
}

void TMainDlg::ChangeNewColor(TColor colour, bool push)
{
    showOutOfGamutMarker();
    // With NewColor A and a call with B and push true, the old swatch shows A, the new swatch B,
    // and A heads the history; the same colour again only rewrites the marker and the code.
    if (colour != NewColor) {
        // Must run before NewColor is overwritten, since it takes the value being replaced.
        SetOldColor(NewColor);
        NewColor = colour;
        showNewColor();
        if (push)
            AddToHistory(OldColor);
    }
    writeNewColorCode();
}

void TMainDlg::SetOldColor(TColor colour)
{
    // A panel that shows no old colour yet (tag -1) is painted whatever the
    // value: no old colour is not the old colour black.
    if (colour == OldColor && pnlOldColor->Tag == 0)
        return;
    OldColor = colour;
    pnlOldColor->SetColor(OldColor);
    pnlOldColor->Tag = 0;
}

void TMainDlg::AddToHistory(TColor colour)
{
    // The last, oldest entry is dropped before the insert, so History never exceeds the 16 panels
    // it indexes; duplicates are kept.
    if (History.size() >= historySize)
        History.pop_back();
    History.insert(History.begin(), colour);
    ShowHistory();
}

void TMainDlg::ShowHistory()
{
    // Only the first History.size() panels are painted; the rest keep tag -1. HistoryPanels must
    // already be filled by InitHistoryPanels.
    for (std::size_t i = 0; i < History.size(); ++i) {
        HistoryPanels[i]->SetColor(History[i]);
        HistoryPanels[i]->Tag = 0;
    }
}

void TMainDlg::InitHistoryPanels()
{
    for (int i = 0; i < historySize; ++i)
        HistoryPanels[static_cast<std::size_t>(i)] = GroupBox2->findChild<TPanel*>(QStringLiteral("Panel%1").arg(4 + i));
}

void TMainDlg::HistoryClick(TPanel* sender)
{
    if (sender->Tag == -1)
        return;
    // push false: picking from the history does not add to it, though the current colour still
    // moves to the old swatch.
    ChangeNewColor(sender->Color(), false);
}

void TMainDlg::pnlOldColorClick()
{
    // An old-colour panel that shows no colour yet has nothing to swap in.
    if (pnlOldColor->Tag == -1)
        return;
    // Swaps new and old without touching the history.
    showOutOfGamutMarker();
    NewColor = OldColor;
    OldColor = pnlNewColor->Color();
    pnlOldColor->SetColor(OldColor);
    showNewColor();
    writeNewColorCode();
}

std::string TMainDlg::CodeFieldText() const
{
    // displayText keeps the mask's dashes and "_" markers; typing "AB" gives "AB__-____-____",
    // returned as "AB  -    -    ".
    QString text = krvMaskEdit->displayText();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text.toStdString();
}

void TMainDlg::btnRefreshClick()
{
    const std::string text = CodeFieldText();
    // An unchanged code does nothing, so Refresh neither re-decodes nor re-shows the page.
    if (text == GetNewColorKRV())
        return;
    try {
        SetNewColorKRV(text);
    } catch (const EColorCryptException& error) {
        const std::string hint = firstGenerationHint(text);
        // Only decoder errors are caught; without a first-generation hint the original error
        // passes through unchanged.
        if (hint.empty())
            throw;
        throw EColorCryptException(error.what() + hint);
    }
    // Reached only when decoding succeeded, to show the new colour on the current page.
    pgcTabsChange();
}

void TMainDlg::SetNewColorKRV(const std::string& code)
{
    TColorCrypt2 codec;
    int R = 0, G = 0, B = 0;
    try {
        codec.KRVtoRGB(code, R, G, B);
    } catch (const EColorCryptInvalidParam&) {
        // A well-formed code whose coordinates lie outside the carried range
        // decodes as invalid (status 2): black, without a message. Form and
        // symbol errors reach the user.
    }
    // Gamma is added before the status is checked, so both the in-gamut colour and the
    // closest-colour search use the adjusted values.
    TColorConversion::addGammaRGB(R, G, B);
    // Stored for showOutOfGamutMarker, which runs inside SetNewColor and shows the marker for
    // status 1.
    OutOfGamutState = codec.status;
    switch (codec.status) {
    case 0:
        ImageOOG->hide();
        SetNewColor(RGBToColor(R, G, B));
        break;
    // Status 1 is out of gamut: the closest in-gamut colour becomes the new colour.
    case 1: {
        ImageOOG->show();
        TColor closest = 0;
        codec.FindClosestInGamutColor(R, G, B, closest);
        SetNewColor(closest);
        break;
    }
    default:
        // Any other status gives black.
        SetNewColor(0);
        break;
    }
}

void TMainDlg::krvMaskEditEnter()
{
    btnOK->setDefault(false);
    // While the field has focus, Return runs Refresh instead of OK; krvMaskEditExit gives the
    // default back.
    btnRefresh->setDefault(true);
}

void TMainDlg::krvMaskEditExit()
{
    btnRefresh->setDefault(false);
    btnOK->setDefault(true);
}

void TMainDlg::showOrderingHint()
{
    lblAffiliateMsg->setText(orderingHint(sphFrame1->cbIndustries->currentText()));
}
