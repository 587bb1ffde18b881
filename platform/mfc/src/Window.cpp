/*
 * Maps the framework's window objects onto Qt widgets. A process-wide set of tables ties each
 * widget to the object attached to it, and also holds the wrappers that FromHandle creates for
 * other widgets. Attaching routes the widget's messages to WindowProc, which looks them up in the
 * message maps along the baseMap chain, and routes its paint events to PaintWindow. Deleting the
 * widget detaches its object through the destroyed signal and then calls PostNcDestroy. The
 * control classes translate Win32 calls into calls on the Qt widget type found by qobject_cast,
 * and do nothing or return an error value when the widget is of another type.
 */
#include "afxwin.h"

#include "Painting.h"
#include "WindowMap.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <cstring>

namespace {

// permanent maps each widget to the object attached to it, which the table does not own.
// forgetting holds each attached widget's destroyed connection, so detachWindow can cut it.
// temporary owns the wrappers FromHandle makes for widgets that have no attached object.
struct WindowTables {
    std::map<QWidget*, CWnd*> permanent;
    std::map<QWidget*, QMetaObject::Connection> forgetting;
    std::map<QWidget*, std::unique_ptr<CWnd>> temporary;
};

WindowTables& tables()
{
    // A function-local static, so the tables are built on first use from any caller.
    static WindowTables instance;
    return instance;
}

CWnd*& mainWindow()
{
    static CWnd* window = nullptr;
    return window;
}

HINSTANCE& resourceHandle()
{
    static HINSTANCE module = nullptr;
    return module;
}

QWidget* widgetOf(const CWnd* window) { return window != nullptr ? window->m_hWnd : nullptr; }

// Hands the paint events of attached widgets to their windows.
class PaintFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // The cast holds because the filter is installed only on widgets, by attachWindow.
        // Returning false lets the widget paint itself when the window drew nothing.
        auto* widget = static_cast<QWidget*>(watched);
        CWnd* window = CWnd::FromHandlePermanent(widget);
        return window != nullptr && mfc::PaintWindow(*window, widget);
    }
};

QObject* paintFilter()
{
    // One filter is shared by all attached widgets.
    static QObject* filter = new PaintFilter; // lives as long as the process
    return filter;
}

} // namespace

struct CWndAccess {
    // The handle is cleared before PostNcDestroy, so that hook runs on an object that is no longer
    // tied to the dying widget.
    static void widgetGone(CWnd* window)
    {
        window->forgetWidget();
        window->PostNcDestroy();
    }
};

namespace mfc {

void attachWindow(CWnd* window, QWidget* widget)
{
    auto& all = tables();
    // Drops any temporary wrapper for the widget so FromHandle returns this object from now on.
    // That wrapper's own destroyed handler then finds nothing and does nothing.
    all.temporary.erase(widget);
    all.permanent[widget] = window;
    window->m_hWnd = widget;
    widget->installEventFilter(paintFilter());
    // destroyed is emitted from QObject's destructor, so the lambda uses the widget pointer only
    // as a key. The table entry is removed before widgetGone, so FromHandlePermanent no longer
    // finds the object during PostNcDestroy.
    all.forgetting[widget] = QObject::connect(widget, &QObject::destroyed, [widget] {
        auto& table = tables().permanent;
        tables().forgetting.erase(widget);
        if (const auto found = table.find(widget); found != table.end()) {
            CWnd* gone = found->second;
            table.erase(found);
            CWndAccess::widgetGone(gone);
        }
    });
    SetWindowProcedure(widget, [window](UINT message, WPARAM wParam, LPARAM lParam) {
        return window->WindowProc(message, wParam, lParam);
    });
}

void detachWindow(CWnd* window)
{
    QWidget* widget = window->m_hWnd;
    if (widget == nullptr)
        return;
    // Clearing the procedure and the destroyed connection means a later deletion of the widget
    // neither reaches this object nor calls its PostNcDestroy.
    SetWindowProcedure(widget, {});
    if (const auto found = tables().forgetting.find(widget); found != tables().forgetting.end()) {
        QObject::disconnect(found->second);
        tables().forgetting.erase(found);
    }
    tables().permanent.erase(widget);
    window->m_hWnd = nullptr;
}

QWidget* ControlWidget(const CWnd& dialog, int id)
{
    if (dialog.m_hWnd == nullptr)
        return nullptr;
    // Searches all descendants, not only direct children, and returns the first widget carrying
    // the id. Widgets without the property never match; with duplicate ids the first found wins.
    for (QWidget* child : dialog.m_hWnd->findChildren<QWidget*>()) {
        const QVariant value = child->property(kControlIdProperty);
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}

} // namespace mfc

// ---- Message maps ----------------------------------------------------------------

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root map: no base and no entries, so every lookup ends here. A null handler marks the
    // end of an entry list.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const
{
    // Walks from the most derived map to its bases, so a derived class's entry wins over a base's.
    // Only WM_COMMAND entries check the id range, which is inclusive at both ends.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->baseMap ? map->baseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->handler != nullptr; ++entry)
            if (entry->message == message && entry->code == code
                && (message != WM_COMMAND || (id >= entry->firstId && id <= entry->lastId)))
                return entry;
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra)
{
    // Only the low 16 bits of the code are matched. The handler receives the id in the low word
    // and the code in the high word of wParam, and extra as lParam; DoUpdate passes its CCmdUI
    // there.
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, static_cast<UINT>(code) & 0xFFFF, id);
    if (entry == nullptr)
        return FALSE;
    entry->handler(this, id, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                   reinterpret_cast<LPARAM>(extra));
    return TRUE;
}

// Looks only for a plain command entry with code 0, not for an update handler.
bool CCmdTarget::HasCommandHandler(UINT id) const { return FindEntry(WM_COMMAND, 0, id) != nullptr; }

void CCmdUI::Enable(BOOL on)
{
    m_enabled = on != FALSE;
    m_enableChanged = true;
}

void CCmdUI::SetCheck(int check) { m_checked = check; }

void CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    // The flag is reset first so it shows whether this update called Enable.
    m_enableChanged = false;
    if (target != nullptr && target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this))
        return;
    // Without an update handler, the item is disabled when asked to be and nothing handles the
    // command; with disableIfNoHandler false it is left alone.
    if (disableIfNoHandler && (target == nullptr || !target->HasCommandHandler(m_nID)))
        Enable(FALSE);
}

// ---- Windows -------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // The widget is taken before detaching, because detachWindow clears m_hWnd. Detaching first
    // also cuts the destroyed connection, so deleting the widget here does not call PostNcDestroy
    // on an object being destroyed.
    QWidget* widget = m_hWnd;
    mfc::detachWindow(this);
    if (this == mainWindow())
        mainWindow() = nullptr;
    delete widget;
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    const auto found = tables().permanent.find(window);
    return found != tables().permanent.end() ? found->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND window)
{
    // Returns the attached object when there is one. Otherwise it returns one wrapper per widget,
    // owned by the tables and freed when the widget is destroyed.
    if (window == nullptr)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(window))
        return permanent;
    auto& temporary = tables().temporary;
    if (const auto found = temporary.find(window); found != temporary.end())
        return found->second.get();
    auto wrapper = std::make_unique<CWnd>();
    wrapper->m_hWnd = window;
    CWnd* result = wrapper.get();
    temporary.emplace(window, std::move(wrapper));
    QObject::connect(window, &QObject::destroyed, [window] {
        if (const auto found = tables().temporary.find(window); found != tables().temporary.end()) {
            // The handle is cleared before the wrapper is freed, so the wrapper's destructor
            // neither detaches nor deletes the widget that is already being destroyed.
            found->second->m_hWnd = nullptr;
            tables().temporary.erase(found);
        }
    });
    return result;
}

BOOL CWnd::Attach(HWND window)
{
    // Refuses a null widget, an object that already has a widget and a widget that already has an
    // object.
    if (window == nullptr || m_hWnd != nullptr || FromHandlePermanent(window) != nullptr)
        return FALSE;
    mfc::attachWindow(this, window);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    mfc::detachWindow(this);
    return window;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    if (!Attach(window))
        return FALSE;
    // Runs after Attach, so PreSubclassWindow already sees m_hWnd.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    // A missing control gives a null widget, which Attach refuses.
    return parent != nullptr ? SubclassWindow(mfc::ControlWidget(*parent, static_cast<int>(id))) : FALSE;
}

QWidget* CWnd::CreateWidget(QWidget* parent) { return new QWidget(parent); }

BOOL CWnd::Create(LPCTSTR /*className*/, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // An object holds at most one widget; a second Create fails.
    if (m_hWnd != nullptr)
        return FALSE;
    QWidget* widget = CreateWidget(widgetOf(parent));
    // The id stored here is what ControlWidget and GetDlgCtrlID look up.
    widget->setProperty(mfc::kControlIdProperty, static_cast<int>(id));
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Attaching comes before SetWindowText, which writes through m_hWnd. A window created with
    // WS_MINIMIZE starts hidden even if WS_VISIBLE is set.
    mfc::attachWindow(this, widget);
    m_style = style;
    SetWindowText(windowName);
    widget->setEnabled((style & WS_DISABLED) == 0);
    widget->setVisible((style & WS_VISIBLE) != 0 && (style & WS_MINIMIZE) == 0);
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    QWidget* widget = m_hWnd;
    if (widget == nullptr)
        return FALSE;
    delete widget; // the destroyed signal detaches this object
    return TRUE;
}

void CWnd::forgetWidget() { m_hWnd = nullptr; }

void CWnd::PostNcDestroy() {}

void CWnd::PreSubclassWindow() {}

void CWnd::DoDataExchange(CDataExchange* /*exchange*/) {}

int CWnd::GetDlgCtrlID() const
{
    const QVariant id = m_hWnd != nullptr ? m_hWnd->property(mfc::kControlIdProperty) : QVariant();
    // Gives 0 when there is no widget or no id.
    return id.isValid() ? id.toInt() : 0;
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(mfc::ControlWidget(*this, id)); }

CWnd* CWnd::GetParent() const { return m_hWnd != nullptr ? FromHandle(m_hWnd->parentWidget()) : nullptr; }

BOOL CWnd::ShowWindow(int command)
{
    if (m_hWnd == nullptr)
        return FALSE;
    // Returns the earlier visibility. Every command except SW_HIDE shows the window, and the
    // WS_VISIBLE bit in m_style is kept in step with it.
    const BOOL wasVisible = m_hWnd->isVisible() ? TRUE : FALSE;
    m_hWnd->setVisible(command != SW_HIDE);
    if (command == SW_HIDE)
        m_style &= ~WS_VISIBLE;
    else
        m_style |= WS_VISIBLE;
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd != nullptr && m_hWnd->isVisible() ? TRUE : FALSE; }

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (m_hWnd == nullptr)
        return FALSE;
    // Returns TRUE when the window was disabled before the call.
    const BOOL wasDisabled = m_hWnd->isEnabled() ? FALSE : TRUE;
    m_hWnd->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd != nullptr && m_hWnd->isEnabled() ? TRUE : FALSE; }

void CWnd::SetWindowText(LPCTSTR text)
{
    QWidget* widget = m_hWnd;
    const QString value = mfc::toQString(text);
    // The text goes wherever the widget type shows it, and other widgets get it as their window
    // title; no widget means nothing is set. A plain-text edit receives LF line ends here and
    // returns CR LF from GetWindowText.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(QString(value).replace(QLatin1String("\r\n"), QLatin1String("\n"))); // as GetWindowText gives it
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(value);
    else if (widget != nullptr)
        widget->setWindowTitle(value);
}

void CWnd::GetWindowText(CString& text) const
{
    const QWidget* widget = m_hWnd;
    QString value;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        value = line->text();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        value = plain->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        value = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        value = button->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        value = combo->currentText();
    else if (widget != nullptr)
        value = widget->windowTitle();
    text = mfc::toCString(value);
}

int CWnd::GetWindowText(LPSTR buffer, int bufferMax) const
{
    if (buffer == nullptr || bufferMax <= 0)
        return 0;
    CString text;
    GetWindowText(text);
    // Copies at most bufferMax - 1 bytes and always terminates. For "Hello" with bufferMax 4 it
    // writes "Hel" and returns 3.
    const int copied = std::min(text.GetLength(), bufferMax - 1);
    std::memcpy(buffer, text.GetString(), static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

int CWnd::GetWindowTextLength() const
{
    CString text;
    GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, LPSTR buffer, int bufferMax) const
{
    const CWnd* item = GetDlgItem(id);
    return item != nullptr ? item->GetWindowText(buffer, bufferMax) : 0;
}

void CWnd::GetDlgItemText(int id, CString& text) const
{
    if (const CWnd* item = GetDlgItem(id))
        item->GetWindowText(text);
    else
        text = CString();
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (auto* button = qobject_cast<QAbstractButton*>(mfc::ControlWidget(*this, id)))
        button->setChecked(check != 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    const auto* button = qobject_cast<const QAbstractButton*>(mfc::ControlWidget(*this, id));
    return button != nullptr && button->isChecked() ? 1 : 0;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // Each id in the range that is a button is set, and only checkId is left checked.
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId ? 1 : 0);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    // Returns the first checked id in the range, or 0 when none is checked.
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id) != 0)
            return id;
    return 0;
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    if (m_hWnd == nullptr || rect == nullptr)
        return;
    // Screen position of the widget's own area, with its width and height added.
    const QPoint origin = m_hWnd->mapToGlobal(QPoint(0, 0));
    *rect = CRect(origin.x(), origin.y(), origin.x() + m_hWnd->width(), origin.y() + m_hWnd->height());
}

void CWnd::GetClientRect(LPRECT rect) const
{
    if (m_hWnd != nullptr && rect != nullptr)
        *rect = CRect(0, 0, m_hWnd->width(), m_hWnd->height());
}

void CWnd::ScreenToClient(POINT* point) const
{
    if (m_hWnd == nullptr || point == nullptr)
        return;
    const QPoint local = m_hWnd->mapFromGlobal(QPoint(point->x, point->y));
    *point = CPoint(local.x(), local.y());
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    // Each corner is mapped on its own, so the size is kept.
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CWnd::ClientToScreen(POINT* point) const
{
    if (m_hWnd == nullptr || point == nullptr)
        return;
    const QPoint global = m_hWnd->mapToGlobal(QPoint(point->x, point->y));
    *point = CPoint(global.x(), global.y());
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL /*repaint*/)
{
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL CWnd::SetWindowPos(const CWnd* /*insertAfter*/, int x, int y, int width, int height, UINT flags)
{
    if (m_hWnd == nullptr)
        return FALSE;
    // With SWP_NOSIZE the current size is kept. The window to insert after and the z-order flags
    // take no part.
    if ((flags & SWP_NOSIZE) != 0) {
        width = m_hWnd->width();
        height = m_hWnd->height();
    }
    // A dialog's template fixes only the size it starts with.
    if (m_hWnd->minimumSize() == m_hWnd->maximumSize())
        m_hWnd->setFixedSize(width, height);
    if ((flags & SWP_NOMOVE) != 0)
        m_hWnd->resize(width, height);
    else
        m_hWnd->setGeometry(x, y, width, height);
    return TRUE;
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    if (rect != nullptr)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::Invalidate(BOOL /*erase*/)
{
    // update only schedules a repaint, whereas UpdateWindow paints at once.
    if (m_hWnd != nullptr)
        m_hWnd->update();
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    if (m_hWnd == nullptr)
        return;
    if (rect == nullptr)
        Invalidate(erase);
    else
        m_hWnd->update(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

void CWnd::UpdateWindow()
{
    if (m_hWnd != nullptr)
        m_hWnd->repaint();
}

CWnd* CWnd::SetFocus()
{
    // The earlier focus widget is returned through FromHandle, so it may be a temporary wrapper,
    // or null when no widget had focus.
    CWnd* previous = FromHandle(QApplication::focusWidget());
    if (m_hWnd != nullptr)
        m_hWnd->setFocus();
    return previous;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT /*flags*/)
{
    const DWORD before = m_style;
    // Only a change of WS_VISIBLE reaches the widget; other bits are just recorded. Returns TRUE
    // when any bit changed.
    m_style = (m_style & ~remove) | add;
    if (m_hWnd != nullptr && ((before ^ m_style) & WS_VISIBLE) != 0)
        m_hWnd->setVisible((m_style & WS_VISIBLE) != 0);
    return before != m_style ? TRUE : FALSE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT /*flags*/)
{
    const DWORD before = m_exStyle;
    // Extended styles are only recorded.
    m_exStyle = (m_exStyle & ~remove) | add;
    return before != m_exStyle ? TRUE : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    // A CUserException from DoDataExchange means validation failed and gives FALSE; other
    // exceptions propagate to the caller.
    try {
        DoDataExchange(&exchange);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG* /*message*/) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_COMMAND goes through the command route with its id. Other messages match entries with
    // code 0 and any id, and the handler gets id 0. Without an entry the result is
    // DefWindowProc's, which here is 0.
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam) ? 1 : 0;
    if (const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0))
        return entry->handler(this, 0, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }

BOOL CWnd::OnSetCursor(CWnd* /*window*/, UINT /*hitTest*/, UINT /*message*/) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM /*lParam*/)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr);
}

CWnd* AfxGetMainWnd() { return mainWindow(); }

void AfxSetMainWnd(CWnd* window) { mainWindow() = window; }

HINSTANCE AfxGetResourceHandle() { return resourceHandle(); }

void AfxSetResourceHandle(HINSTANCE module) { resourceHandle() = module; }

int AfxMessageBox(LPCTSTR text, UINT type)
{
    const CWnd* owner = AfxGetMainWnd();
    // A null text is shown as empty. The box is owned by the main window when there is one, and
    // its title is the application's name.
    return MessageBox(owner != nullptr ? owner->m_hWnd : nullptr, text != nullptr ? text : "",
                      QApplication::applicationName().toStdString(), type);
}

// ---- Controls ----------------------------------------------------------------------

QWidget* CStatic::CreateWidget(QWidget* parent) { return new QLabel(parent); }

QWidget* CButton::CreateWidget(QWidget* parent) { return new QPushButton(parent); }

int CButton::GetCheck() const
{
    const auto* button = qobject_cast<const QAbstractButton*>(m_hWnd);
    return button != nullptr && button->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int check)
{
    if (auto* button = qobject_cast<QAbstractButton*>(m_hWnd))
        button->setChecked(check != 0);
}

QWidget* CEdit::CreateWidget(QWidget* parent) { return new QLineEdit(parent); }

void CEdit::SetLimitText(UINT limit)
{
    if (auto* line = qobject_cast<QLineEdit*>(m_hWnd))
        line->setMaxLength(limit == 0 ? 32767 : static_cast<int>(limit));
    else if (m_hWnd != nullptr)
        m_hWnd->setProperty("mfcTextLimit", limit);
}

void CEdit::SetReadOnly(BOOL readOnly)
{
    if (auto* line = qobject_cast<QLineEdit*>(m_hWnd))
        line->setReadOnly(readOnly != FALSE);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_hWnd))
        plain->setReadOnly(readOnly != FALSE);
}

QWidget* CComboBox::CreateWidget(QWidget* parent) { return new QComboBox(parent); }

int CComboBox::GetCount() const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_hWnd);
    // CB_ERR when the window is not a combo box.
    return combo != nullptr ? combo->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_hWnd);
    return combo != nullptr && combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    auto* combo = qobject_cast<QComboBox*>(m_hWnd);
    // An index past the end fails and leaves the selection unchanged. A negative index clears the
    // selection and returns CB_ERR.
    if (combo == nullptr || index >= combo->count())
        return CB_ERR;
    combo->setCurrentIndex(index < 0 ? -1 : index);
    return index < 0 ? CB_ERR : index;
}

int CComboBox::AddString(LPCTSTR text)
{
    auto* combo = qobject_cast<QComboBox*>(m_hWnd);
    if (combo == nullptr)
        return CB_ERR;
    combo->addItem(mfc::toQString(text));
    // The item is appended, so its index is the last one.
    return combo->count() - 1;
}

void CComboBox::GetLBText(int index, CString& text) const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_hWnd);
    // An index out of range gives an empty text.
    text = combo != nullptr && index >= 0 && index < combo->count() ? mfc::toCString(combo->itemText(index)) : CString();
}

int CComboBox::GetLBTextLen(int index) const
{
    CString text;
    GetLBText(index, text);
    return text.GetLength();
}

QWidget* CProgressCtrl::CreateWidget(QWidget* parent) { return new QProgressBar(parent); }

void CProgressCtrl::SetRange(short lower, short upper) { SetRange32(lower, upper); }

void CProgressCtrl::SetRange32(int lower, int upper)
{
    if (auto* bar = qobject_cast<QProgressBar*>(m_hWnd))
        bar->setRange(lower, upper);
}

int CProgressCtrl::SetPos(int position)
{
    auto* bar = qobject_cast<QProgressBar*>(m_hWnd);
    if (bar == nullptr)
        return 0;
    // Returns the earlier position, or 0 when the window is not a progress bar.
    const int previous = bar->value();
    bar->setValue(position);
    return previous;
}

int CProgressCtrl::GetPos() const
{
    const auto* bar = qobject_cast<const QProgressBar*>(m_hWnd);
    return bar != nullptr ? bar->value() : 0;
}

template <>
mfc::DialogRunner*& win32::Seam<mfc::DialogRunner>::replacement()
{
    // One process-wide slot, which starts out null.
    static mfc::DialogRunner* slot = nullptr;
    return slot;
}
