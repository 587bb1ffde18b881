// The application framework the CAD modules are written in, over Qt Widgets:
// command targets with message maps, windows (a CWnd is attached to a
// widget, its HWND), menus, dialogs built from the module's dialog templates
// with dialog data exchange, and the common controls.
#pragma once

#include "afxstr.h"

#include "win32/Menu.h"
#include "win32/MessageBox.h"
#include "win32/Resources.h"
#include "win32/Seam.h"
#include "win32/Shell.h"
#include "win32/WinUser.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QPainter;
class QWidget;
class CWnd;
class CCmdTarget;
class CCmdUI;
class CDataExchange;

using INT_PTR = std::intptr_t;
using LPCTSTR = const char*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// ---- Window styles (only what the system's code asks for) -------------------
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
// The button type, in the low four bits of a button's style.
inline constexpr DWORD BS_TYPEMASK = 0x0000000F;
inline constexpr DWORD BS_OWNERDRAW = 0x0000000B;

// SW_HIDE and SW_SHOWNORMAL come with the shell (win32/Shell.h).
inline constexpr int SW_SHOW = 5;

// Control notifications, in the high word of WM_COMMAND's wParam.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr WORD STN_CLICKED = 0;
inline constexpr WORD STN_DBLCLK = 1;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD CBN_SELCHANGE = 1;
// The code of the update requests of menu items and toolbar buttons.
inline constexpr WORD CN_UPDATE_COMMAND_UI = 0xFFFF;

inline constexpr int IDC_STATIC = -1;

// ---- Geometry ---------------------------------------------------------------
class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(LONG px, LONG py) { x = px, y = py; }
};

class CSize {
public:
    CSize() = default;
    CSize(LONG width, LONG height) : cx(width), cy(height) {}
    LONG cx = 0;
    LONG cy = 0;
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(LONG l, LONG t, LONG r, LONG b) { left = l, top = t, right = r, bottom = b; }
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    CPoint TopLeft() const { return {left, top}; }
    BOOL PtInRect(POINT point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom ? TRUE : FALSE;
    }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// ---- Message maps -------------------------------------------------------------
// A handler is reached through a function made by the map's macro, which
// calls the member function of the class that declared the map.
using AfxHandlerThunk = LRESULT (*)(CCmdTarget* target, UINT id, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT message; // WM_COMMAND for commands and notifications
    UINT code;    // the notification code, CN_UPDATE_COMMAND_UI, or 0
    UINT firstId;
    UINT lastId;
    AfxHandlerThunk handler; // null ends the map
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*baseMap)();
    const AFX_MSGMAP_ENTRY* entries;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                          \
    {0, 0, 0, 0, nullptr}                                                                          \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries};                     \
    return &map;                                                                                   \
    }

#define AFX_THUNK(call)                                                                            \
    [](CCmdTarget* target, [[maybe_unused]] UINT id, [[maybe_unused]] WPARAM wParam,               \
       [[maybe_unused]] LPARAM lParam) -> LRESULT {                                                \
        [[maybe_unused]] auto* self = static_cast<ThisClass*>(target);                             \
        call;                                                                                      \
    }

#define ON_CONTROL(code, id, memberFxn) {WM_COMMAND, code, id, id, AFX_THUNK(self->memberFxn(); return 0)},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_COMMAND_RANGE(firstId, lastId, memberFxn)                                               \
    {WM_COMMAND, 0, firstId, lastId, AFX_THUNK(self->memberFxn(id); return 0)},
#define ON_CONTROL_RANGE(code, firstId, lastId, memberFxn)                                         \
    {WM_COMMAND, code, firstId, lastId, AFX_THUNK(self->memberFxn(id); return 0)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id,                                                     \
     AFX_THUNK(self->memberFxn(reinterpret_cast<CCmdUI*>(lParam)); return 0)},
#define ON_UPDATE_COMMAND_UI_RANGE(firstId, lastId, memberFxn)                                     \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, firstId, lastId,                                            \
     AFX_THUNK(self->memberFxn(reinterpret_cast<CCmdUI*>(lParam)); return 0)},
#define ON_MESSAGE(message, memberFxn)                                                             \
    {message, 0, 0, 0, AFX_THUNK(return self->memberFxn(wParam, lParam))},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AFX_THUNK(self->OnPaint(); return 0)},
#define ON_WM_SETCURSOR()                                                                          \
    {WM_SETCURSOR, 0, 0, 0,                                                                        \
     AFX_THUNK(return self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),          \
                                        LOWORD(static_cast<WPARAM>(lParam)),                       \
                                        HIWORD(static_cast<WPARAM>(lParam))))},

// The root of everything that answers commands.
class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget();

    // Runs the handler of the command or notification (code) for the id;
    // for CN_UPDATE_COMMAND_UI, extra is the CCmdUI. TRUE when one ran.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra);
    // True when the map holds a handler for the command.
    bool HasCommandHandler(UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry of the map (or its bases) for the message, code and id.
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};

// The update request of one menu item or toolbar button.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    // Asks the target; without a handler, disables the item when told to and
    // the target has no command handler for it either.
    void DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    bool m_enabled = true;
    int m_checked = 0;
    bool m_enableChanged = false;
};

// ---- Windows ------------------------------------------------------------------
class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The window object attached to the widget; without one, a temporary
    // object that lives as long as the widget.
    static CWnd* FromHandle(HWND window);
    static CWnd* FromHandlePermanent(HWND window);
    BOOL Attach(HWND window);
    HWND Detach();
    // Attaches to an existing window (a dialog's control) and calls PreSubclassWindow.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    // A child window of the parent: the widget of this class's kind (a plain
    // window for CWnd), placed at the rectangle, with the style's visibility.
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    int GetDlgCtrlID() const;
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowText(LPSTR buffer, int bufferMax) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, LPSTR buffer, int bufferMax) const;
    void GetDlgItemText(int id, CString& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks the button and clears the others of the range.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;
    void GetWindowRect(LPRECT rect) const; // screen coordinates
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPRECT rect) const;
    void ScreenToClient(POINT* point) const;
    void ClientToScreen(POINT* point) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    // Moves and sizes as the flags (SWP_NOMOVE, SWP_NOSIZE) allow; the
    // stacking order stays. A window not shown yet that is only sized keeps
    // the place it will be shown at (a dialog centred over its owner).
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    CWnd* SetFocus();
    DWORD GetStyle() const { return m_style; }
    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Exchanges the members with the controls (save: controls to members,
    // with validation); FALSE when a validation failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Sees a message before it is dispatched (menu commands of a frame, the
    // keys and clicks a host passes on); TRUE when it dealt with it.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Every message sent to the window arrives here.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The default answer to WM_SETCURSOR: not handled, the window keeps its cursor.
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);

protected:
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void PreSubclassWindow();
    virtual void DoDataExchange(CDataExchange* exchange);
    // Called when the attached widget is destroyed (the window is gone).
    virtual void PostNcDestroy();
    // The widget Create makes for this class.
    virtual QWidget* CreateWidget(QWidget* parent);

    DWORD m_style = 0;
    DWORD m_exStyle = 0;

private:
    friend struct CWndAccess;
    void forgetWidget();
};

// ---- Menus ---------------------------------------------------------------------
// Owns the menu it is attached to: destroying the object destroys the menu,
// unless it was detached first.
class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    ~CMenu();

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // An object for the handle that does not own it.
    static CMenu* FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();

    // From the menu resource of AfxGetResourceHandle's module.
    BOOL LoadMenu(UINT id);
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    UINT CheckMenuItem(UINT item, UINT check);
    UINT EnableMenuItem(UINT item, UINT enable);
    int GetMenuString(UINT item, CString& text, UINT flags) const;
};

CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* window);

// The module whose resources dialogs, menus and toolbars are built from;
// null (the default) is the program's.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

int AfxMessageBox(LPCTSTR text, UINT type = MB_OK);

// ---- Drawing ---------------------------------------------------------------------
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}

inline constexpr int COLOR_BTNFACE = 15;
// The desktop's colour of that kind (the button face: the palette's button colour).
COLORREF GetSysColor(int index);

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr UINT EDGE_SUNKEN = 0x000A;
inline constexpr UINT BF_RECT = 0x000F;
inline constexpr UINT DST_TEXT = 0x0001;
inline constexpr UINT DST_PREFIXTEXT = 0x0002;
inline constexpr UINT DSS_NORMAL = 0x0000;
inline constexpr UINT DSS_DISABLED = 0x0020;

struct DeviceContextTag;
using HDC = DeviceContextTag*;

// A device context: drawing on a window while it is painted, with the
// platform's rules (right and bottom edges exclusive, text in the window's
// font, an opaque or transparent text background).
class CDC {
public:
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC dc);

    void FillSolidRect(LPCRECT rect, COLORREF colour);
    // A sunken edge of two pixels inside the rectangle's sides.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    CSize GetTextExtent(const CString& text) const;
    // TRANSPARENT or OPAQUE; the previous mode.
    int SetBkMode(int mode);
    COLORREF SetTextColor(COLORREF colour);
    BOOL TextOut(int x, int y, const CString& text);
    // Text at the point, in the size given (0, 0: the text's own), plain
    // (DSS_NORMAL) or embossed in the disabled style (DSS_DISABLED); with
    // DST_PREFIXTEXT, "&" marks the access key and "&&" stands for "&".
    BOOL DrawState(CPoint point, CSize size, LPCTSTR text, UINT flags, BOOL prefixText = TRUE, int textLength = 0);

    QPainter& Painter() const { return *m_painter; }

protected:
    CDC() : m_hDC(reinterpret_cast<HDC>(this)) {}
    void AttachPainter(QPainter* painter) { m_painter = painter; }

private:
    QPainter* m_painter = nullptr;
    int m_bkMode = OPAQUE;
    COLORREF m_textColour = 0;
};

// Paints the window: made in its WM_PAINT handler, it draws on the window in
// place of the window's own drawing. Made outside a paint, it draws nowhere
// and asks for the window to be painted again.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    CWnd* m_pWnd;

private:
    struct Surface;
    std::unique_ptr<Surface> m_surface;
};

// What an owner-drawn control is asked to draw.
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODS_SELECTED = 0x0001; // a button held down
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    ULONG_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

class QImage;

// A bitmap of the module's resources.
class CBitmap {
public:
    CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    ~CBitmap();

    // The bitmap resource of AfxGetResourceHandle's module.
    BOOL LoadBitmap(UINT id);
    BOOL DeleteObject();
    // Null when nothing is loaded.
    const QImage* Image() const { return m_image.get(); }

private:
    std::unique_ptr<QImage> m_image;
};

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;

// Images of one size. With ILC_MASK, the pixels of an added bitmap that have
// the mask colour are transparent; drawing leaves what lies under them.
class CImageList {
public:
    CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList();

    BOOL Create(int width, int height, UINT flags, int initial, int grow);
    // Cuts the bitmap into images of the list's width, left to right (columns
    // beyond the last whole image are dropped); the index of the first, or -1.
    int Add(CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const;
    BOOL Draw(CDC* dc, int image, POINT point, UINT style);

private:
    struct Images;
    std::unique_ptr<Images> m_images;
};

// ---- Cursors ---------------------------------------------------------------------
struct CursorTag;
using HCURSOR = CursorTag*;

// The hit-test code of WM_SETCURSOR's low lParam word: the mouse is over the client area.
inline constexpr UINT HTCLIENT = 1;

// The cursor resource of the module; null when it has none. Handles stay
// valid for the rest of the process.
HCURSOR LoadCursor(HINSTANCE module, LPCTSTR name);
// Answering WM_SETCURSOR: the cursor the window under the mouse shows. The previous one.
HCURSOR SetCursor(HCURSOR cursor);
// The mouse position in screen coordinates.
BOOL GetCursorPos(POINT* point);

// ---- Controls -------------------------------------------------------------------
class CStatic : public CWnd {
protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

// A button with the owner-drawn style (BS_OWNERDRAW) draws itself through
// DrawItem whenever it is painted.
class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

class CEdit : public CWnd {
public:
    void SetLimitText(UINT limit);
    void SetReadOnly(BOOL readOnly = TRUE);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

inline constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int AddString(LPCTSTR text);
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

class CProgressCtrl : public CWnd {
public:
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    int SetPos(int position);
    int GetPos() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

// ---- Dialogs ----------------------------------------------------------------------
class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the dialog from its template (in the module of
    // AfxGetResourceHandle), initialises it and runs it until EndDialog;
    // IDOK, IDCANCEL, the value given to EndDialog, or -1 when the template
    // cannot be found.
    virtual INT_PTR DoModal();
    // Builds the dialog as a modeless window; FALSE without its template.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    bool IsEnded() const { return m_ended; }
    int Result() const { return m_result; }

    // Dialog units to pixels for this dialog's font.
    void MapDialogRect(LPRECT rect) const;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Builds the window from the template into the parent widget; nullptr
    // when the template is missing.
    QWidget* BuildFromTemplate(QWidget* parent, bool child);
    UINT m_templateId;
    CWnd* m_parent;
    DECLARE_MESSAGE_MAP()

private:
    bool m_ended = false;
    int m_result = 0;
    bool m_modal = false;
};

namespace mfc {

// Runs a modal dialog after it was built and initialised, until it ends
// (EndDialog); tests and the CAD host's script mode replace it to answer
// dialogs without a person.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual void run(CDialog& dialog) = 0;
    static DialogRunner& defaultImplementation();
};
using DialogRunnerSeam = win32::Seam<DialogRunner>;

// The widget of a dialog's control: found by its identifier.
QWidget* ControlWidget(const CWnd& dialog, int id);

} // namespace mfc

// ---- Dialog data exchange -----------------------------------------------------------
// Thrown by a failed validation; UpdateData catches it.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "validation failed"; }
};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    // The control's widget; a missing control stops the exchange with an error box.
    QWidget* PrepareCtrl(int id);
    QWidget* PrepareEditCtrl(int id);
    // Puts the focus back on the last control and ends the exchange.
    [[noreturn]] void Fail();

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    int m_idLastControl = 0;
};

void DDX_Text(CDataExchange* exchange, int id, CString& value);
void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
void DDX_Check(CDataExchange* exchange, int id, int& value);
// The index of the checked button in the group starting at id; -1 for none.
void DDX_Radio(CDataExchange* exchange, int id, int& value);
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// Refuses a longer text with the framework's message; when loading, limits the edit.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int maxChars);
