/*
 * Builds dialog windows from resource templates and runs them modal or modeless, exchanging data
 * between the dialog's members and its controls. DoModal and Create build the window and call
 * OnInitDialog, which pushes member values into the controls. Then the window is either run
 * through the current dialog runner or shown. Closing goes through WM_COMMAND to OnOK and
 * OnCancel: OnOK pulls values back and validates them, and EndDialog records the result and closes
 * or hides the window. The DDX and DDV functions find controls by id through CDataExchange and
 * throw CUserException on invalid input after focusing that control.
 */
#include "afxwin.h"

#include "DialogBuilder.h"
#include "WindowMap.h"

#include "vcl/SysUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QValidator>

namespace {

// A dialog window whose closing (Escape, Enter, the close box) goes through
// the dialog's commands, so that OnOK and OnCancel decide.
class TemplateDialog : public QDialog {
public:
    using QDialog::QDialog;
    // The only path that actually closes the dialog; accept and reject below only send commands.
    void finish(int result) { QDialog::done(result); }

    // Enter, Escape and the close box arrive here, so OnOK can validate before anything closes.
    void accept() override { ::SendMessage(this, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
    void reject() override { ::SendMessage(this, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
};

class ExecRunner : public mfc::DialogRunner {
public:
    void run(CDialog& dialog) override
    {
        if (auto* window = qobject_cast<QDialog*>(dialog.m_hWnd))
            window->exec();
    }
};

// Keeps a many-line edit at the limit, as the platform's edit refuses typing beyond it.
void limitPlainText(QPlainTextEdit* edit, int maxChars)
{
    // A set property means the textChanged handler is already connected. Only the limit is
    // updated, so repeated calls do not stack handlers.
    if (edit->property("mfcTextLimit").isValid()) {
        edit->setProperty("mfcTextLimit", maxChars);
        return;
    }
    edit->setProperty("mfcTextLimit", maxChars);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        const int limit = edit->property("mfcTextLimit").toInt();
        const QString text = edit->toPlainText();
        // Truncating fires textChanged again, but the text then fits, so the handler stops. With
        // limit 5, pasting "abcdefg" leaves "abcde" with the cursor at its end.
        if (text.size() > limit) {
            edit->setPlainText(text.left(limit));
            edit->moveCursor(QTextCursor::End);
        }
    });
}

// Refuses typing beyond the limit, as the platform's edit does, while the
// program may still set a longer text.
class LengthLimit : public QValidator {
public:
    LengthLimit(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString& text, int& /*position*/) const override
    {
        return text.size() <= m_limit ? Acceptable : Invalid;
    }

private:
    int m_limit;
};

} // namespace

mfc::DialogRunner& mfc::DialogRunner::defaultImplementation()
{
    static ExecRunner runner;
    return runner;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() = default;

QWidget* CDialog::BuildFromTemplate(QWidget* parent, bool child)
{
    const auto dialog = LoadDialogTemplate(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<WORD>(m_templateId)));
    if (!dialog)
        return nullptr;
    // A child template becomes a plain widget, which EndDialog leaves alone. A top-level template
    // gets a TemplateDialog.
    QWidget* window = child ? new QWidget(parent) : new TemplateDialog(parent);
    QFont font = window->font();
    font.setPointSize(dialog->fontSize);
    window->setFont(font);
    window->setWindowTitle(mfc::toQString(dialog->title.c_str()));
    const QSize base = mfc::dialogBaseUnits(font);
    // Template sizes are in dialog units: quarters of the base width and eighths of the base
    // height. With base 7x16, 200x100 units give 350x200 pixels.
    window->setFixedSize(dialog->width * base.width() / 4, dialog->height * base.height() / 8);
    mfc::buildControls(*dialog, window, AfxGetResourceHandle());
    m_style = (dialog->style & DialogTemplate::Child) != 0 ? WS_CHILD : 0;
    mfc::attachWindow(this, window);
    return window;
}

INT_PTR CDialog::DoModal()
{
    QWidget* parent = m_parent != nullptr ? m_parent->m_hWnd : nullptr;
    // With no owner given, the main window parents the dialog.
    if (parent == nullptr && AfxGetMainWnd() != nullptr)
        parent = AfxGetMainWnd()->m_hWnd;
    if (BuildFromTemplate(parent, false) == nullptr)
        return -1;
    m_ended = false;
    // If the window closes without EndDialog, DoModal returns IDCANCEL.
    m_result = IDCANCEL;
    m_modal = true;
    // Clears the modal flag and destroys the window on every way out, including an exception
    // thrown from OnInitDialog.
    struct EndOfRun {
        CDialog& dialog;
        ~EndOfRun()
        {
            dialog.m_modal = false;
            dialog.DestroyWindow();
        }
    } end{*this};
    OnInitDialog();
    // OnInitDialog may already have called EndDialog. Running the dialog then would open one that
    // has already ended.
    if (!m_ended)
        mfc::DialogRunnerSeam::current().run(*this);
    return m_result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    m_parent = parent;
    QWidget* window = BuildFromTemplate(parent != nullptr ? parent->m_hWnd : nullptr, false);
    if (window == nullptr)
        return FALSE;
    m_ended = false;
    OnInitDialog();
    // The template is read again only for its Visible style. Without that style, the modeless
    // window stays hidden.
    const auto dialog = LoadDialogTemplate(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<WORD>(templateId)));
    if (dialog && (dialog->style & DialogTemplate::Visible) != 0)
        window->show();
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_ended = true;
    m_result = result;
    // Child-template dialogs are plain widgets and only get the result recorded. A modeless dialog
    // is hidden, not destroyed.
    if (auto* window = dynamic_cast<TemplateDialog*>(m_hWnd)) {
        if (m_modal)
            window->finish(result);
        else
            window->hide();
    }
}

void CDialog::MapDialogRect(LPRECT rect) const
{
    if (rect == nullptr || m_hWnd == nullptr)
        return;
    // Scales each coordinate on its own by the window's current font: with base 8x16,
    // (10,20,60,40) becomes (20,40,120,80).
    const QSize base = mfc::dialogBaseUnits(m_hWnd->font());
    *rect = CRect(rect->left * base.width() / 4, rect->top * base.height() / 8, rect->right * base.width() / 4,
                  rect->bottom * base.height() / 8);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When UpdateData returns FALSE, the dialog stays open.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

// ---- Dialog data exchange -----------------------------------------------------

QWidget* CDataExchange::PrepareCtrl(int id)
{
    // Recorded so that Fail and a following DDV_MaxChars act on this control. Fail throws, so a
    // null control is never returned.
    m_idLastControl = id;
    QWidget* control = mfc::ControlWidget(*m_pDlgWnd, id);
    if (control == nullptr)
        Fail();
    return control;
}

QWidget* CDataExchange::PrepareEditCtrl(int id) { return PrepareCtrl(id); }

void CDataExchange::Fail()
{
    if (QWidget* control = mfc::ControlWidget(*m_pDlgWnd, m_idLastControl))
        control->setFocus();
    // Unwinds out of the whole exchange, so the remaining controls are not read.
    throw CUserException();
}

void DDX_Text(CDataExchange* exchange, int id, CString& value)
{
    CWnd* control = CWnd::FromHandle(exchange->PrepareEditCtrl(id));
    if (exchange->m_bSaveAndValidate)
        control->GetWindowText(value);
    else
        control->SetWindowText(value);
}

void DDX_Text(CDataExchange* exchange, int id, int& value)
{
    CWnd* control = CWnd::FromHandle(exchange->PrepareEditCtrl(id));
    if (!exchange->m_bSaveAndValidate) {
        control->SetWindowText(std::to_string(value).c_str());
        return;
    }
    CString text;
    control->GetWindowText(text);
    const auto number = TryStrToInt64(text.GetString());
    // "3000000000" parses as a 64-bit number but exceeds INT32_MAX, so it is refused like
    // non-numeric text. Fail throws, so the cast below is reached only with a valid number.
    if (!number || *number < INT32_MIN || *number > INT32_MAX) {
        AfxMessageBox("Please enter an integer.", MB_ICONWARNING);
        exchange->Fail();
    }
    value = static_cast<int>(*number);
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index)
{
    auto* combo = qobject_cast<QComboBox*>(exchange->PrepareCtrl(id));
    if (combo == nullptr)
        return;
    if (exchange->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_Check(CDataExchange* exchange, int id, int& value)
{
    auto* button = qobject_cast<QAbstractButton*>(exchange->PrepareCtrl(id));
    if (button == nullptr)
        return;
    if (exchange->m_bSaveAndValidate)
        value = button->isChecked() ? 1 : 0;
    else
        button->setChecked(value != 0);
}

void DDX_Radio(CDataExchange* exchange, int id, int& value)
{
    auto* first = qobject_cast<QRadioButton*>(exchange->PrepareCtrl(id));
    if (first == nullptr)
        return;
    // The group runs from the button with this id through its direct siblings, in child order,
    // until the next button flagged as a group start. With radios A(start) B C D(start) and the id
    // of A, the group is A, B, C.
    const QList<QRadioButton*> radios = first->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    QList<QRadioButton*> group;
    for (qsizetype i = radios.indexOf(first); i < radios.size(); ++i) {
        if (!group.isEmpty() && radios[i]->property("mfcGroup").toBool())
            break;
        group.append(radios[i]);
    }
    if (exchange->m_bSaveAndValidate) {
        // If several are checked the last one wins; if none is checked the value is -1.
        value = -1;
        for (qsizetype i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                value = static_cast<int>(i);
    } else {
        // A value outside the group unchecks every button.
        for (qsizetype i = 0; i < group.size(); ++i)
            group[i]->setChecked(i == value);
    }
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    // Only the first exchange attaches the control, so repeated UpdateData calls do not subclass
    // it again.
    if (control.m_hWnd == nullptr)
        control.SubclassWindow(exchange->PrepareCtrl(id));
}

void DDV_MaxChars(CDataExchange* exchange, const CString& value, int maxChars)
{
    if (exchange->m_bSaveAndValidate) {
        if (value.GetLength() > maxChars) {
            AfxMessageBox(("Please enter no more than " + std::to_string(maxChars) + " characters.").c_str(),
                          MB_ICONWARNING);
            exchange->Fail();
        }
        return;
    }
    // Loading puts the limit on the control prepared last, so this call must follow the DDX call
    // for the same control. For a line edit, setValidator replaces any earlier limit.
    QWidget* control = mfc::ControlWidget(*exchange->m_pDlgWnd, exchange->m_idLastControl);
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setValidator(new LengthLimit(maxChars, line));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        limitPlainText(plain, maxChars);
}
