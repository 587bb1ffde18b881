// Plan finish symbols: SPECPLAN places one, or edits the one EditFinishObject
// hands over, in the plan dialog: a sheet of five pages, one per slot of the
// symbol (top, right, bottom, left, centre), with a cross of radio buttons
// that jumps to a slot by its position.
#pragma once

#include "SharedControls.h"

#include "acui.h"

#include <array>

class CPlanFinishDialog;
class VLMRPlanFinish;

class CPropSheetPlan : public CPropertySheet {
public:
    CPropSheetPlan() : CPropertySheet("", nullptr, 0) {}
};

// One slot of the symbol.
class CPropPagePlan : public CPropertyPage {
public:
    CPropPagePlan(CPlanFinishDialog& dialog, int radioId);

    bool SetSwatchColor(COLORREF colour);
    void RefreshSwatch();
    // Empties the page's controls.
    void ClearControls();
    // The text of the material list's selection; empty when none.
    CString SelectedMaterial();

    int m_nMaterial = -1;
    CString m_strKrvCode;
    CString m_strDescription;
    CString m_strTag;
    COLORREF m_swatchColor;
    CString m_caption;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnSetActive() override;
    void OnPaint();
    void OnDateStamp();
    DECLARE_MESSAGE_MAP()

private:
    CPlanFinishDialog& m_dialog;
    int m_radioId;
    CComboBox m_materials;
};

class CPlanFinishDialog : public CAcUiDialog {
public:
    explicit CPlanFinishDialog(CWnd* parent);

    // Slot 1..5; any other slot is refused with a line on the command line.
    void setPlanFinishDialogFields(int slot, const CString& tag, int materialIndex, const CString& description,
                                   const CString& code);
    // Shows every page in turn, so that each has its window, and keeps each
    // page's material text. False when a page refuses to be left (its check
    // has told the user why): the walk stops with that page shown.
    bool updateStrMaterials();
    CString getMaterialFromPage(int page) const;
    CString getCodeFromPage(int page) const;
    CString getDescFromPage(int page) const;
    // False for an empty page; otherwise true, with count 1 (no material),
    // 2 (no KRV number) or 3 (neither) after the alerts, or 0.
    bool ValidatePlanPage(int page, int& count) const;

    CPropPagePlan& Page(int index) { return m_pages[static_cast<std::size_t>(index)]; }

    int m_startPage = 0;
    BYTE m_emptySlots = 0;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPickColor();
    void OnClearFields();
    void OnHelp();
    void OnNavigate(UINT id);
    void OnLogoClicked();
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    CPropPagePlan* activePage();

    bool m_pagesAdded = false;
    std::array<CString, 5> m_materials;
    CLogoStatic m_logo;
    CPropSheetPlan m_sheet;
    std::array<CPropPagePlan, 5> m_pages;
};

// The dialog's pages from the symbol's slots.
void FillPlanDialog(CPlanFinishDialog& dialog, VLMRPlanFinish& plan);

void SpecPlan();
