/*
 * Runs the Convert Color dialog, which keeps RGB, HSB, HTML and KRV groups in step. The
 * constructor builds each group and sends every edit's textChanged to its group's handler.
 * SourceGroup decides which group drives: focus sets it in eventFilter, and the up-down arrows set
 * it before they step. A handler converts only while its own group is the source, then
 * RefreshFromColor rewrites every other group and the preview. Each showing resets SourceGroup to
 * sourceNone and loads the main dialog's NewColor.
 */
#include "ConvertColorDlg.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <array>

#include "ColorConversion.h"
#include "Colorcrypt.h"
#include "EventGuard.h"
#include "MainDlg1.h"
#include "help/HtmlHelp.h"
#include "vcl/Controls.h"
#include "vcl/SysUtils.h"

namespace {

constexpr int converterHelpContext = 1011;

// Any text that is not an integer, the empty text included, reads as 0.
int integerOf(const QLineEdit& edit)
{
    bool ok = false;
    const int value = edit.text().toInt(&ok);
    return ok ? value : 0;
}

// Turns the text of a degree or percentage into a fraction; e.g. "180" with scale 360 gives 0.5.
// An empty text gives 0, and any other non-number raises EConvertError.
float scaledOf(const QLineEdit& edit, float scale)
{
    const QString text = edit.text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const float value = text.toFloat(&ok);
    if (!ok)
        throw EConvertError(Format("'%s' is not a valid floating point value", text.toStdString()));
    return value / scale;
}

// Refuses an edit that would make the number beyond the range of its up-down
// arrows (a third digit too many, a paste), so that what the edit shows is
// always what the colour is made of. A text that is no number passes: it is
// read as 0, or its group says it is not one.
class RangeValidator : public QValidator {
public:
    RangeValidator(const TUpDown& range, QObject* parent) : QValidator(parent), range_(range) {}

    State validate(QString& input, int&) const override
    {
        bool number = false;
        const double value = input.toDouble(&number);
        // With the range 0..255, "256" is Invalid and "25" is Acceptable; "" and "-" are no
        // number, so they pass.
        return number && (value < range_.Min() || value > range_.Max()) ? Invalid : Acceptable;
    }

private:
    const TUpDown& range_;
};

// Keys the edits of a group take; every other character is dropped.
bool digitsOnly(QChar c) { return c.isDigit(); }
// Only ASCII characters reach HexDigitValue, and a negative result means the character is not a
// hex digit.
bool hexadecimal(QChar c) { return c.unicode() < 0x80 && HexDigitValue(static_cast<char>(c.unicode())) >= 0; }

} // namespace

// The arrows keep a reference to associate, so the edit must outlive them.
TUpDown::TUpDown(QWidget* parent, QLineEdit& associate, int min, int max)
    : QWidget(parent), associate_(associate), min_(min), max_(max)
{
    UpButton = new QToolButton(this);
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setArrowType(Qt::DownArrow);
    connect(UpButton, &QToolButton::clicked, this, [this] { Step(1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::Step(int delta)
{
    // The current value is clamped first, so an out-of-range or non-numeric text steps from the
    // nearest bound; e.g. "abc" in 0..360 reads as 0, and up gives 1.
    const int current = std::clamp(integerOf(associate_), min_, max_);
    const int next = std::clamp(current + delta, min_, max_);
    // Returns only when the value sits at a bound and the text already shows it exactly; "abc"
    // with down still gives next == current == 0, but its text is rewritten to "0".
    if (next == current && associate_.text() == QString::number(current))
        return;
    // Runs before setText so that SourceGroup names this group by the time textChanged reaches the
    // handler.
    if (OnChanging)
        OnChanging();
    associate_.setText(QString::number(next));
}

TConvColDlg::TConvColDlg(QWidget* owner) : TBaseDlg(owner)
{
    setObjectName(QStringLiteral("ConvColDlg"));
    setWindowTitle(QStringLiteral("Convert Color"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientSize(381, 263);

    // Groups stack 64 pixels apart, with tops at 8, 72, 136 and 200.
    GroupBoxRGB = addGroup("GroupBoxRGB", QStringLiteral("RGB"), 8);
    // The channel maxima are 255 for R, G and B, 360 for H, and 100 for S and HSB's B.
    addChannels(GroupBoxRGB, {{{"EditRGB_R", "R", "UpDown4", 255}, {"EditRGB_G", "G", "UpDown5", 255}, {"EditRGB_B", "B", "UpDown6", 255}}},
                sourceRGB, {&EditRGB_R, &EditRGB_G, &EditRGB_B}, {&UpDown4, &UpDown5, &UpDown6});
    GroupBoxHSB = addGroup("GroupBoxHSB", QStringLiteral("HSB"), 72);
    addChannels(GroupBoxHSB, {{{"EditHSB_H", "H", "UpDown1", 360}, {"EditHSB_S", "S", "UpDown2", 100}, {"EditHSB_B", "B", "UpDown3", 100}}},
                sourceHSB, {&EditHSB_H, &EditHSB_S, &EditHSB_B}, {&UpDown1, &UpDown2, &UpDown3});

    GroupBoxHTML = addGroup("GroupBoxHTML", QStringLiteral("HTML"), 136);
    EditHTML = addCodeEdit(GroupBoxHTML, "EditHTML", QStringLiteral("HTML"), 24, 20);
    EditHTML->setMaxLength(6);

    GroupBox1 = addGroup("GroupBox1", QStringLiteral("Version 1 9-digit KRV Number "), 200);
    krvMaskEdit = addCodeEdit(GroupBox1, "krvMaskEdit", QStringLiteral("KRV"), 26, 22);
    // Three letters or digits, "-", three, "-", three; upper case; "_" marks an empty position.
    krvMaskEdit->setInputMask(QStringLiteral(">NNN-NNN-NNN;_"));

    PanelPreviewColor = new TPanel(Panel1);
    PanelPreviewColor->setObjectName(QStringLiteral("PanelPreviewColor"));
    PanelPreviewColor->setGeometry(8, 64, 97, 51);
    ButtonOK = AddButton(Panel1, "ButtonOK", QStringLiteral("OK"), QRect(9, 171, 97, 25));
    // OK is the default, so Enter in an edit accepts; the other buttons turn autoDefault off so
    // that focusing them does not take Enter away.
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    ButtonCancel = AddButton(Panel1, "ButtonCancel", QStringLiteral("Cancel"), QRect(9, 201, 97, 25));
    ButtonCancel->setAutoDefault(false);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    BitBtn3 = AddButton(Panel1, "BitBtn3", QStringLiteral("&Help"), QRect(9, 232, 97, 25));
    BitBtn3->setAutoDefault(false);
    connect(BitBtn3, &QPushButton::clicked, this, Guarded(this, [this](bool) { BitBtn3Click(); }));

    // All three edits of a group call the same handler, which rereads all three.
    for (QLineEdit* edit : {EditRGB_R, EditRGB_G, EditRGB_B})
        connect(edit, &QLineEdit::textChanged, this, Guarded(this, [this](const QString&) { EditRGB_Change(); }));
    for (QLineEdit* edit : {EditHSB_H, EditHSB_S, EditHSB_B})
        connect(edit, &QLineEdit::textChanged, this, Guarded(this, [this](const QString&) { EditHSB_Change(); }));
    connect(EditHTML, &QLineEdit::textChanged, this, Guarded(this, [this](const QString&) { EditHTMLChange(); }));
    connect(krvMaskEdit, &QLineEdit::textChanged, this, Guarded(this, [this](const QString&) { krvMaskEditChange(); }));
}

QGroupBox* TConvColDlg::addGroup(const char* name, const QString& title, int top)
{
    auto* group = new QGroupBox(title, this);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(8, top, 257, 57);
    return group;
}

void TConvColDlg::addChannels(QGroupBox* group, const std::array<Channel, 3>& channels, std::uint8_t source,
                              const std::array<QLineEdit**, 3>& edits, const std::array<TUpDown**, 3>& upDowns)
{
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const Channel& channel = channels[i];
        // Columns are 80 pixels apart: x is 8, 88 and 168.
        const int x = 8 + 80 * static_cast<int>(i);
        (new QLabel(QLatin1String(channel.label), group))->setGeometry(x, 28, 14, 16);
        auto* edit = new QLineEdit(QStringLiteral("0"), group);
        edit->setObjectName(QLatin1String(channel.edit));
        edit->setGeometry(x + 16, 24, 41, 21);
        edit->setMaxLength(3);
        // The dialog's eventFilter sees this edit's focus changes and key presses.
        edit->installEventFilter(this);
        auto* upDown = new TUpDown(group, *edit, 0, channel.max);
        upDown->setObjectName(QLatin1String(channel.upDown));
        upDown->setGeometry(x + 57, 24, 15, 21);
        upDown->UpButton->setGeometry(0, 0, 15, 10);
        upDown->DownButton->setGeometry(0, 10, 15, 11);
        // The arrows name their group as the source themselves, because clicking an arrow need not
        // move focus into the edit.
        upDown->OnChanging = [this, source] { SourceGroup = source; };
        edit->setValidator(new RangeValidator(*upDown, edit));
        *edits[i] = edit;
        *upDowns[i] = upDown;
    }
}

QLineEdit* TConvColDlg::addCodeEdit(QGroupBox* group, const char* name, const QString& label, int labelTop, int top)
{
    (new QLabel(label, group))->setGeometry(24, labelTop, 50, 16);
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(80, top, 137, 21);
    edit->installEventFilter(this);
    return edit;
}

void TConvColDlg::showEvent(QShowEvent* event)
{
    TBaseDlg::showEvent(event);
    // Once per showing, not at every activation, so that switching windows keeps what was typed.
    Guarded(this, [this] { FormActivate(); })();
}

void TConvColDlg::FormActivate()
{
    // Without a main dialog the colour is black.
    const TColor colour = MainDlg ? MainDlg->NewColor : 0;
    PanelPreviewColor->SetColor(colour);
    // With no source group, RefreshFromColor rewrites every group.
    SourceGroup = sourceNone;
    RefreshFromColor(colour);
}

bool TConvColDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == EditRGB_R || watched == EditRGB_G || watched == EditRGB_B)
            SourceGroup = sourceRGB;
        else if (watched == EditHSB_H || watched == EditHSB_S || watched == EditHSB_B)
            SourceGroup = sourceHSB;
        else if (watched == EditHTML)
            SourceGroup = sourceHTML;
        else if (watched == krvMaskEdit)
            SourceGroup = sourceKRV;
    } else if (event->type() == QEvent::KeyPress && watched != krvMaskEdit) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only single printable characters are filtered, so Backspace, arrow keys and shortcuts
        // pass through.
        if (text.size() == 1 && text[0].isPrint()) {
            const bool allowed = watched == EditHTML ? hexadecimal(text[0]) : digitsOnly(text[0]);
            // Returning true consumes the key, so the edit never sees it.
            if (!allowed)
                return true;
        }
    }
    return TBaseDlg::eventFilter(watched, event);
}

bool TConvColDlg::IsValidRGB(int R, int G, int B)
{
    const auto valid = [](int channel) { return channel >= 0 && channel <= 255; };
    return valid(R) && valid(G) && valid(B);
}

void TConvColDlg::RefreshFromColor(TColor colour)
{
    int R, G, B;
    TColorConversion::Color2RGB(colour, R, G, B);
    // The source group is left alone so the user's text and cursor stay put; the other setText
    // calls fire textChanged, but those handlers return because they are not the source.
    if (SourceGroup != sourceRGB) {
        EditRGB_R->setText(QString::number(R));
        EditRGB_G->setText(QString::number(G));
        EditRGB_B->setText(QString::number(B));
    }
    if (SourceGroup != sourceHSB) {
        double H, S, Bri;
        TColorConversion::RGB2HSB(R, G, B, H, S, Bri);
        // Values are truncated, so an S of 0.999 shows 99.
        EditHSB_H->setText(QString::number(Trunc(H * 360)));
        EditHSB_S->setText(QString::number(Trunc(S * 100)));
        EditHSB_B->setText(QString::number(Trunc(Bri * 100)));
    }
    if (SourceGroup != sourceHTML) {
        std::string html;
        TColorConversion::RGB2HTML(R, G, B, html);
        EditHTML->setText(QString::fromStdString(html));
    }
    // The KRV edit is cleared rather than filled whenever it is not the source.
    if (SourceGroup != sourceKRV)
        krvMaskEdit->setText(QString());
    PanelPreviewColor->SetColor(colour);
}

void TConvColDlg::EditRGB_Change()
{
    const int R = integerOf(*EditRGB_R), G = integerOf(*EditRGB_G), B = integerOf(*EditRGB_B);
    // Out-of-range channels change nothing.
    if (IsValidRGB(R, G, B) && SourceGroup == sourceRGB)
        RefreshFromColor(RGBToColor(R, G, B));
}

void TConvColDlg::EditHSB_Change()
{
    // All three edits are parsed before the source check, so a non-numeric text raises even when
    // HSB is not the source.
    const float H = scaledOf(*EditHSB_H, 360), S = scaledOf(*EditHSB_S, 100), Bri = scaledOf(*EditHSB_B, 100);
    if (SourceGroup != sourceHSB)
        return;
    TColor colour = 0;
    TColorConversion::HSB2RGB(H, S, Bri, colour);
    RefreshFromColor(colour);
}

void TConvColDlg::EditHTMLChange()
{
    if (SourceGroup != sourceHTML)
        return;
    std::string text = EditHTML->text().toStdString();
    // An empty text reads as black, and "FF8000" becomes "0xFF8000" for HTML2RGB.
    if (text.empty())
        text = "0x0";
    else if (text.find("0x") == std::string::npos)
        text.insert(0, "0x");
    TColor colour = 0;
    TColorConversion::HTML2RGB(text, colour);
    RefreshFromColor(colour);
}

void TConvColDlg::krvMaskEditChange()
{
    TColorCrypt codec;
    int R = 0, G = 0, B = 0;
    // When KRVtoRGB returns false, or KRV is not the source, the other groups stay as they are.
    if (!codec.KRVtoRGB(krvMaskEdit->text().toStdString(), R, G, B) || SourceGroup != sourceKRV)
        return;
    // A code outside the gamut shows its closest displayable channels.
    const auto channel = [](int value) { return std::clamp(value, 0, 255); };
    // Channels are clamped; e.g. -12 becomes 0 and 300 becomes 255.
    RefreshFromColor(RGBToColor(channel(R), channel(G), channel(B)));
}

void TConvColDlg::BitBtn3Click() { help::ApplicationHelpContext(converterHelpContext, this); }
