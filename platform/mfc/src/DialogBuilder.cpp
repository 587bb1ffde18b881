/*
 * Turns a parsed dialog template into Qt widgets on a window, one per control, placed from dialog
 * units scaled by the font's base units. Each widget carries its control id and group flag as
 * properties. User actions become WM_COMMAND notifications to the window, with event filters
 * adding the clicks and double clicks Qt does not signal and asking for the cursor when the mouse
 * enters. Radio buttons form groups by the group flag in creation order, which checkInGroup here
 * and DDX_Radio walk the same way.
 */
#include "DialogBuilder.h"

#include "Cursors.h"
#include "WindowMap.h"

#include "win32/WinUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace mfc {

namespace {

using Control = DialogControlTemplate;
using Kind = DialogControlTemplate::Kind;

void notify(QWidget* window, QWidget* control, WORD code)
{
    const QVariant id = control->property(kControlIdProperty);
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id.toInt()), code),
                  reinterpret_cast<LPARAM>(control));
}

// Reports clicks on a static control (one made with the notify flag) and
// double clicks on buttons, which Qt widgets do not signal.
class ClickReporter : public QObject {
public:
    // Parented to the window, so it is deleted along with it.
    ClickReporter(QWidget* window, WORD doubleClickCode, bool reportClicks)
        : QObject(window), m_window(window), m_doubleClick(doubleClickCode), m_reportClicks(reportClicks)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = static_cast<QWidget*>(watched);
        // Disabled controls report nothing.
        if (event->type() == QEvent::MouseButtonDblClick && control->isEnabled())
            notify(m_window, control, m_doubleClick);
        else if (m_reportClicks && event->type() == QEvent::MouseButtonRelease && control->isEnabled())
            notify(m_window, control, STN_CLICKED);
        // Never consumes the event, so the control still handles the mouse itself.
        return false;
    }

private:
    QWidget* m_window;
    WORD m_doubleClick;
    bool m_reportClicks;
};

// Asks the windows under the mouse for its cursor whenever it comes over a control.
class CursorReporter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            UpdateCursor(static_cast<QWidget*>(watched));
        return false;
    }
};

// A group box as the platform's: its frame and caption only. What the dialog
// paints inside it shows as painted, where the style would lay a shade over it.
class GroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QStylePainter painter(this);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        // Clipping away the contents rectangle leaves only the frame and caption drawn.
        painter.setClipRegion(QRegion(rect()) - QRegion(contentsRect()));
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }
};

// "&Pick" shows as "Pick" in a label, "&&" as "&".
QString withoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone trailing '&' is kept. Tracing "&&x": the first '&' is skipped, the second is
        // appended, then 'x', giving "&x".
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

QRect pixelRect(const Control& control, QSize base)
{
    // Integer division truncates: with base width 7, x = 5 units gives 35/4 = 8 pixels.
    return {control.x * base.width() / 4, control.y * base.height() / 8, control.width * base.width() / 4,
            control.height * base.height() / 8};
}

QLabel* label(const Control& control, QWidget* window, Qt::Alignment alignment)
{
    auto* widget = new QLabel(withoutMnemonic(toQString(control.text.c_str())), window);
    widget->setAlignment(alignment | Qt::AlignTop);
    widget->setWordWrap(true);
    if ((control.flags & Control::Sunken) != 0)
        widget->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return widget;
}

QWidget* bitmap(const Control& control, QWidget* window, HINSTANCE module)
{
    auto* widget = new QLabel(window);
    // All-digit text names a numeric resource, so "101" loads id 101; other text is a resource
    // name. A bitmap that is not found leaves the label empty.
    const bool numbered = !control.text.empty() && control.text.find_first_not_of("0123456789") == std::string::npos;
    const LPCSTR name = numbered ? MAKEINTRESOURCE(static_cast<WORD>(std::stoi(control.text))) : control.text.c_str();
    if (const auto data = FindResourceData(module, name, RT_BITMAP)) {
        QPixmap image;
        image.loadFromData(reinterpret_cast<const uchar*>(data->data()), static_cast<uint>(data->size()));
        widget->setPixmap(image);
    }
    return widget;
}

QWidget* edit(const Control& control, QWidget* window)
{
    if ((control.flags & Control::MultiLine) != 0) {
        auto* widget = new QPlainTextEdit(window);
        widget->setReadOnly((control.flags & Control::ReadOnly) != 0);
        widget->setTabChangesFocus(true);
        // textChanged also fires for changes made by the program, so setting text during data
        // exchange sends EN_CHANGE too.
        QObject::connect(widget, &QPlainTextEdit::textChanged, window, [window, widget] { notify(window, widget, EN_CHANGE); });
        return widget;
    }
    auto* widget = new QLineEdit(window);
    widget->setReadOnly((control.flags & Control::ReadOnly) != 0);
    QObject::connect(widget, &QLineEdit::textChanged, window, [window, widget] { notify(window, widget, EN_CHANGE); });
    return widget;
}

QWidget* comboBox(const Control& control, QWidget* window)
{
    auto* widget = new QComboBox(window);
    for (const std::string& item : control.items)
        widget->addItem(toQString(item.c_str()));
    if ((control.flags & Control::Sort) != 0)
        widget->model()->sort(0);
    // After sorting, no item is chosen until the program or the user picks one.
    widget->setCurrentIndex(-1);
    // activated fires only for user choices, so a setCurrentIndex from the program sends no
    // CBN_SELCHANGE.
    QObject::connect(widget, &QComboBox::activated, window, [window, widget] { notify(window, widget, CBN_SELCHANGE); });
    return widget;
}

// An automatic radio button: checking it clears the others of its group
// (from the button that starts the group to the next that starts one).
void checkInGroup(QRadioButton* chosen)
{
    QWidget* window = chosen->parentWidget();
    const QList<QRadioButton*> radios = window->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    const qsizetype at = radios.indexOf(chosen);
    qsizetype first = at;
    // Walks back to the nearest group start, stopping at the first radio even if it is unflagged.
    // With A(start) B C(start) D and D chosen, first is C, and only C and D are touched.
    while (first > 0 && !radios[first]->property("mfcGroup").toBool())
        --first;
    for (qsizetype i = first; i < radios.size(); ++i) {
        if (i > first && radios[i]->property("mfcGroup").toBool())
            break;
        radios[i]->setChecked(radios[i] == chosen);
    }
}

QWidget* button(const Control& control, QWidget* window)
{
    const QString text = toQString(control.text.c_str());
    QAbstractButton* widget = nullptr;
    switch (control.kind) {
    case Kind::CheckBox: widget = new QCheckBox(text, window); break;
    case Kind::RadioButton: {
        auto* radio = new QRadioButton(text, window);
        // Qt's own exclusivity groups by parent, not by the group flag, so it is turned off and
        // checkInGroup takes its place.
        radio->setAutoExclusive(false);
        // Connected before the BN_CLICKED notification below, so the group is already updated when
        // the window hears of the click.
        QObject::connect(radio, &QRadioButton::clicked, window, [radio] { checkInGroup(radio); });
        widget = radio;
        break;
    }
    default: {
        auto* push = new QPushButton(text, window);
        // Only the template's default button takes Enter; gaining focus does not make a button
        // default.
        push->setAutoDefault(false);
        push->setDefault(control.kind == Kind::DefaultButton);
        widget = push;
    }
    }
    QObject::connect(widget, &QAbstractButton::clicked, window, [window, widget] { notify(window, widget, BN_CLICKED); });
    return widget;
}

QWidget* makeControl(const Control& control, QWidget* window, HINSTANCE module)
{
    switch (control.kind) {
    case Kind::Label: return label(control, window, Qt::AlignLeft);
    case Kind::CentredLabel: return label(control, window, Qt::AlignHCenter);
    case Kind::RightLabel: return label(control, window, Qt::AlignRight);
    case Kind::GroupBox: {
        auto* widget = new GroupBox(toQString(control.text.c_str()), window);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        return widget;
    }
    case Kind::Edit: return edit(control, window);
    case Kind::ComboBox: return comboBox(control, window);
    case Kind::ListBox: return new QListWidget(window);
    case Kind::Button:
    case Kind::DefaultButton:
    case Kind::CheckBox:
    case Kind::RadioButton: return button(control, window);
    case Kind::Bitmap: return bitmap(control, window, module);
    case Kind::Frame: {
        auto* widget = new QFrame(window);
        widget->setFrameStyle(QFrame::Box | QFrame::Plain);
        widget->setStyleSheet(QStringLiteral("QFrame { color: black; }"));
        return widget;
    }
    case Kind::Progress: {
        auto* widget = new QProgressBar(window);
        widget->setTextVisible(false);
        return widget;
    }
    }
    // Any kind not listed above gets an empty placeholder widget.
    return new QWidget(window);
}

} // namespace

QSize dialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halving letters/26 gives the average width of the 52 letters, rounded. A total advance of
    // 364 gives 364/26 = 14, then (14+1)/2 = 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

void buildControls(const DialogTemplate& dialog, QWidget* window, HINSTANCE module)
{
    const QSize base = dialogBaseUnits(window->font());
    // One reporter serves the window and every control.
    auto* cursors = new CursorReporter(window);
    window->installEventFilter(cursors);
    for (const Control& control : dialog.controls) {
        QWidget* widget = makeControl(control, window, module);
        // Static controls get id -1. The group flag is read by checkInGroup and DDX_Radio.
        widget->setProperty(kControlIdProperty, control.id == Control::kStatic ? -1 : static_cast<int>(control.id));
        widget->setProperty("mfcGroup", (control.flags & Control::Group) != 0);
        QRect area = pixelRect(control, base);
        if (control.kind == Kind::ComboBox)
            area.setHeight(std::min(area.height(), widget->sizeHint().height()));
        widget->setGeometry(area);
        const bool clicks = control.kind == Kind::Bitmap || control.kind == Kind::Label || control.kind == Kind::CentredLabel
                         || control.kind == Kind::RightLabel;
        // Notifying labels and bitmaps report clicks and STN_DBLCLK. Push buttons report only
        // BN_DOUBLECLICKED, since their clicks already come through the clicked signal.
        if ((clicks && (control.flags & Control::Notify) != 0) || control.kind == Kind::Button
            || control.kind == Kind::DefaultButton)
            widget->installEventFilter(new ClickReporter(window, clicks ? STN_DBLCLK : BN_DOUBLECLICKED, clicks));
        widget->installEventFilter(cursors);
        widget->setEnabled((control.flags & Control::Disabled) == 0);
        widget->setVisible((control.flags & Control::Hidden) == 0);
    }
}

} // namespace mfc
