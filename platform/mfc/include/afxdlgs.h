// Property sheets: pages (dialogs of their own, from child templates) shown
// one at a time under tabs.
#pragma once

#include "afxwin.h"

inline constexpr DWORD PSP_USETITLE = 0x0008;

struct PROPSHEETPAGE {
    DWORD dwFlags = 0;
    LPCTSTR pszTitle = nullptr; // the tab caption with PSP_USETITLE
};

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    // A page that goes before its sheet takes itself out of the sheet.
    ~CPropertyPage() override;

    // The page became the shown one; FALSE keeps the previous page.
    virtual BOOL OnSetActive();
    // The page is about to be left: saves its controls; FALSE keeps it.
    virtual BOOL OnKillActive();
    CPropertySheet* Sheet() const { return m_sheet; }
    PROPSHEETPAGE m_psp;

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
    UINT m_captionId;
};

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(LPCTSTR caption = nullptr, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage* page) const;
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    // Shows the page, creating its window the first time; FALSE for a page the sheet lacks.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    // Creates the sheet's window: a child of the parent with WS_CHILD, the
    // first page active. The pages' windows are made when first shown.
    BOOL Create(CWnd* parent = nullptr, DWORD style = WS_CHILD | WS_VISIBLE, DWORD exStyle = 0);

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    friend class CPropertyPage;
    void ForgetPage(CPropertyPage* page);

    CString m_caption;
    UINT m_selectPage;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
};
