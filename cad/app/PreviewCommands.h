// SPECPREVIEW: the colours of a picked finish object as large swatches, one
// for a surface marker, five in a cross for a plan symbol, with the way to
// its edit dialog from there.
#pragma once

#include "SharedControls.h"

#include "afxwin.h"

#include <array>

inline constexpr UINT IDD_SURFACE_PREVIEW = 224;
inline constexpr UINT IDD_PLAN_PREVIEW = 225;
inline constexpr int IDC_PREVIEW_EDIT = 242;
inline constexpr int IDC_SURFACE_SWATCH = 262;
inline constexpr int IDC_SURFACE_CODE = 254;
// Slot k (1 top, 2 right, 3 bottom, 4 left, 5 centre): swatch 260 + k, hidden code edit 253 + k.
inline constexpr int IDC_FIRST_SLOT_SWATCH = 261;
inline constexpr int IDC_FIRST_SLOT_CODE = 254;

class CSurfacePreviewDlg : public CDialog {
public:
    explicit CSurfacePreviewDlg(CWnd* parent);

    CString m_strKrvCode;
    CColorSwatchButton m_swatch;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnEdit();
    void OnLogoClicked();
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    CLogoStatic m_logo;
};

class CPlanPreviewDlg : public CDialog {
public:
    explicit CPlanPreviewDlg(CWnd* parent);

    // Slot 1 to 5 takes a copy of the text as its code; other slots are ignored.
    void SetSlotCode(int slot, const CString& text);
    // Gives the colour to the slot's swatch; another slot number is reported
    // on the command line and changes nothing.
    void setColorPreviewNum(int slot, COLORREF colour);

    std::array<CColorSwatchButton, 5> m_swatches;
    std::array<CString, 5> m_codes;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    // Closes the preview and edits the symbol starting at the slot's page.
    void OnEditSlot(int slot);
    void OnEditSlot1() { OnEditSlot(1); }
    void OnEditSlot2() { OnEditSlot(2); }
    void OnEditSlot3() { OnEditSlot(3); }
    void OnEditSlot4() { OnEditSlot(4); }
    void OnEditSlot5() { OnEditSlot(5); }
    void OnLogoClicked();
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    CLogoStatic m_logo;
};

void SpecPreview();
