#include "afxdlgs.h"

#include "DialogBuilder.h"
#include "WindowMap.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_captionId(captionId) {}

BOOL CPropertyPage::OnSetActive() { return TRUE; }

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* /*parent*/, UINT selectPage)
    : m_caption(caption), m_selectPage(selectPage)
{
}

CPropertySheet::~CPropertySheet()
{
    DestroyWindow();
    for (CPropertyPage* page : m_pages)
        page->m_sheet = nullptr;
}

QWidget* CPropertySheet::CreateWidget(QWidget* parent) { return new QTabWidget(parent); }

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (page == nullptr || GetPageIndex(page) >= 0)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (auto* tabs = qobject_cast<QTabWidget*>(m_hWnd)) {
        const QString title = (page->m_psp.dwFlags & PSP_USETITLE) != 0 ? mfc::toQString(page->m_psp.pszTitle)
                                                                         : QString();
        tabs->addTab(new QWidget, title);
    }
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
    auto* tabs = qobject_cast<QTabWidget*>(m_hWnd);
    CPropertyPage* page = GetPage(index);
    if (tabs == nullptr || page == nullptr)
        return FALSE;
    if (index == m_active)
        return TRUE;
    if (CPropertyPage* leaving = GetActivePage(); leaving != nullptr && leaving->m_hWnd != nullptr)
        if (!leaving->OnKillActive())
            return FALSE;
    QWidget* holder = tabs->widget(index);
    if (page->m_hWnd == nullptr) {
        QWidget* window = page->BuildFromTemplate(holder, true);
        if (window == nullptr)
            return FALSE;
        auto* layout = holder->layout() != nullptr ? holder->layout() : new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        page->OnInitDialog();
    }
    m_active = index;
    const QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(index);
    page->OnSetActive();
    return TRUE;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    if (m_hWnd != nullptr)
        return FALSE;
    auto* tabs = static_cast<QTabWidget*>(CreateWidget(parent != nullptr ? parent->m_hWnd : nullptr));
    mfc::attachWindow(this, tabs);
    m_style = style;
    m_exStyle = exStyle;
    m_active = -1;
    QSize largest;
    for (CPropertyPage* page : m_pages) {
        const QString title = (page->m_psp.dwFlags & PSP_USETITLE) != 0 ? mfc::toQString(page->m_psp.pszTitle)
                                                                         : QString();
        tabs->addTab(new QWidget, title);
        if (const auto dialog = LoadDialogTemplate(AfxGetResourceHandle(),
                                                   MAKEINTRESOURCE(static_cast<WORD>(page->m_templateId))))
            largest = largest.expandedTo(QSize(dialog->width, dialog->height));
    }
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, tabs](int index) {
        if (!SetActivePage(index)) {
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(m_active);
        }
    });
    const QSize base = mfc::dialogBaseUnits(tabs->font());
    tabs->resize(largest.width() * base.width() / 4 + 8, largest.height() * base.height() / 8 + tabs->tabBar()->sizeHint().height() + 8);
    SetActivePage(static_cast<int>(m_selectPage) < GetPageCount() ? static_cast<int>(m_selectPage) : 0);
    tabs->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}
