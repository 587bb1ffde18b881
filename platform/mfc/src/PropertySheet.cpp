/*
 * Implements a property sheet as a Qt widget: a tab control over a stack of page holders, with one
 * tab and one holder added for each page. Pages can be added with AddPage before or after Create.
 * Create builds the widget, adds the tabs, sizes it from the largest page template and activates
 * the selected page. A page's dialog is built inside its holder only when it is first activated,
 * and the leaving page's OnKillActive can veto a switch. The sheet and its pages point at each
 * other, and each clears the other's link when it is destroyed.
 */
#include "afxdlgs.h"

#include "DialogBuilder.h"
#include "WindowMap.h"

#include "win32/TabControl.h"

#include <QFrame>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The sheet's window: the tabs, in as many rows as the sheet's width needs,
// over the frame that shows the current page.
class SheetWidget : public QWidget {
public:
    // The stack of holders sits in a raised frame with a 2-pixel margin, and the tabs sit flush
    // above it. The frame gets stretch 1, so extra height goes to the pages and not to the tab
    // rows.
    explicit SheetWidget(QWidget* parent) : QWidget(parent)
    {
        auto* frame = new QFrame(this);
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        auto* framed = new QVBoxLayout(frame);
        framed->setContentsMargins(2, 2, 2, 2);
        // pages is created without a parent; adding it to the frame's layout makes the frame its
        // parent.
        framed->addWidget(pages);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(tabs);
        layout->addWidget(frame, 1);
    }

    // The tab and its holder are added together, so tab i always shows holder i. The holder stays
    // empty until SetActivePage first shows that page.
    void addPage(const QString& title)
    {
        tabs->addTab(QIcon(), title);
        pages->addWidget(new QWidget);
    }

    void show(int index)
    {
        // Blocks the tab control's signals so that selecting the tab here does not emit
        // currentChanged and re-enter SetActivePage through the handler that Create connects.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(index);
        pages->setCurrentIndex(index);
    }

    win32::TabControl* const tabs = new win32::TabControl(this);
    QStackedWidget* const pages = new QStackedWidget;
};

QString titleOf(const CPropertyPage& page)
{
    // A page without PSP_USETITLE gets an empty tab label.
    return (page.m_psp.dwFlags & PSP_USETITLE) != 0 ? mfc::toQString(page.m_psp.pszTitle) : QString();
}

} // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_captionId(captionId) {}

CPropertyPage::~CPropertyPage()
{
    // Removes this page from its sheet's list so the sheet keeps no pointer to a destroyed page.
    if (m_sheet != nullptr)
        m_sheet->ForgetPage(this);
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* /*parent*/, UINT selectPage)
    : m_caption(caption), m_selectPage(selectPage)
{
}

CPropertySheet::~CPropertySheet()
{
    // The widget goes first; then each remaining page's back pointer is cleared, so a page
    // destroyed later does not call ForgetPage on this sheet.
    DestroyWindow();
    for (CPropertyPage* page : m_pages)
        page->m_sheet = nullptr;
}

// Only the list lets go of the page: its tab stays until the sheet's window goes.
void CPropertySheet::ForgetPage(CPropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index < 0)
        return;
    // Keeps m_active pointing at the same page. With pages A, B, C and C active (2), forgetting A
    // makes C index 1. Forgetting the active page leaves no page active.
    m_pages.erase(m_pages.begin() + index);
    if (index == m_active)
        m_active = -1;
    else if (index < m_active)
        --m_active;
}

QWidget* CPropertySheet::CreateWidget(QWidget* parent) { return new SheetWidget(parent); }

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // A null page or one already listed is ignored, so a page never gets two tabs.
    if (page == nullptr || GetPageIndex(page) >= 0)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    // Before Create there is no sheet widget yet; Create adds the tabs for every listed page then.
    if (auto* sheet = dynamic_cast<SheetWidget*>(m_hWnd))
        sheet->addPage(titleOf(*page));
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found != m_pages.end() ? static_cast<int>(found - m_pages.begin()) : -1;
}

int CPropertySheet::GetActiveIndex() const { return m_active; }

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_active); }

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

BOOL CPropertySheet::SetActivePage(int index)
{
    // Fails without changing anything when the sheet has no widget yet or the index is out of
    // range. Choosing the active page again succeeds without calling any page hook.
    auto* sheet = dynamic_cast<SheetWidget*>(m_hWnd);
    CPropertyPage* page = GetPage(index);
    if (sheet == nullptr || page == nullptr)
        return FALSE;
    if (index == m_active)
        return TRUE;
    // Only a leaving page whose dialog exists is asked; by default OnKillActive runs
    // UpdateData(TRUE), so failed validation keeps the current page.
    if (CPropertyPage* leaving = GetActivePage(); leaving != nullptr && leaving->m_hWnd != nullptr)
        if (!leaving->OnKillActive())
            return FALSE;
    QWidget* holder = sheet->pages->widget(index);
    // On the first activation, the dialog is built into the holder and laid out to fill it.
    // OnInitDialog then runs, so the controls it touches already exist.
    if (page->m_hWnd == nullptr) {
        QWidget* window = page->BuildFromTemplate(holder, true);
        if (window == nullptr)
            return FALSE;
        auto* layout = holder->layout() != nullptr ? holder->layout() : new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        page->OnInitDialog();
    }
    // m_active is set before OnSetActive runs, so the page sees itself as the active one. The
    // result of OnSetActive does not change the return value.
    m_active = index;
    sheet->show(index);
    page->OnSetActive();
    return TRUE;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    if (m_hWnd != nullptr)
        return FALSE;
    // The widget is cast to SheetWidget, so any override of CreateWidget must return one.
    auto* sheet = static_cast<SheetWidget*>(CreateWidget(parent != nullptr ? parent->m_hWnd : nullptr));
    mfc::attachWindow(this, sheet);
    m_style = style;
    m_exStyle = exStyle;
    m_active = -1;
    QSize largest;
    for (CPropertyPage* page : m_pages) {
        sheet->addPage(titleOf(*page));
        // A page whose template cannot be loaded still gets its tab but plays no part in the
        // sheet's size.
        if (const auto dialog = LoadDialogTemplate(AfxGetResourceHandle(),
                                                   MAKEINTRESOURCE(static_cast<WORD>(page->m_templateId))))
            largest = largest.expandedTo(QSize(dialog->width, dialog->height));
    }
    QObject::connect(sheet->tabs, &win32::TabControl::currentChanged, sheet, [this, sheet](int index) {
        // When a tab click is refused, the tab control is put back on the page that stayed active.
        if (!SetActivePage(index))
            sheet->show(m_active);
    });
    // As wide as the largest page, and as high as it with the rows its tabs take at that width.
    const QSize base = mfc::dialogBaseUnits(sheet->font());
    // Template sizes are in dialog units: x units are quarters and y units are eighths of the base
    // units. A 200×100 template with base units 6×13 gives a width of 200*6/4+8 = 308 and a page
    // height of 100*13/8 = 162, to which the tab rows and 8 are added.
    const int width = largest.width() * base.width() / 4 + 8;
    sheet->resize(width, largest.height() * base.height() / 8 + sheet->tabs->heightForWidth(width) + 8);
    // A selectPage beyond the page count falls back to the first page.
    SetActivePage(static_cast<int>(m_selectPage) < GetPageCount() ? static_cast<int>(m_selectPage) : 0);
    sheet->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}
