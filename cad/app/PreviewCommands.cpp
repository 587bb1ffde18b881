/*
 * SpecPreview picks an entity, opens it for read into the current document's DocData, and shows
 * one of two dialogs depending on which finish class the object casts to: a surface preview with
 * one code or a plan preview with five slot codes. Each dialog pushes its codes into hidden edits
 * through DDX, and OnInitDialog reads those edits back to colour the swatches. An Edit click or
 * swatch double-click ends the dialog and hands the open object to EditFinishObject. The plan
 * preview also sets the page the edit starts on. After DoModal returns, SpecPreview closes
 * whatever object DocData still holds.
 */
#include "PreviewCommands.h"

#include "ColourBinding.h"
#include "DocData.h"
#include "FinishText.h"
#include "ModuleResources.h"
#include "SurfaceCommands.h"

#include "VLMRPlanFinish.h"
#include "VLMRWallFinish.h"

#include "aced.h"
#include "acutads.h"

namespace {

// The per-document state is shared between the command and the dialog handlers, so each handler
// reaches the same object and start page through the active document.
DocData& currentData() { return DocDataFor(acDocManager->curDocument()); }

// The colour of the code in the dialog's hidden edit: the colour assistant's
// for a code it accepts as displayable, else no colour.
COLORREF previewColour(const CWnd& dialog, int codeEdit)
{
    // The code is read from the control, not from a member, so this only works after DDX has
    // filled the edit. A code longer than 31 characters is judged by its first 31.
    char text[32] = {};
    dialog.GetDlgItemText(codeEdit, text, sizeof text);
    const CString code(text);
    return KrvCodeIsValid(code) ? KrvCodeToColor(code) : kNoColour;
}

void repaint(CWnd& swatch)
{
    // A swatch without a window has nothing to invalidate; setColorPreviewNum can be called before
    // DoModal creates the controls.
    if (swatch.m_hWnd)
        swatch.Invalidate();
}

} // namespace

// ---- CSurfacePreviewDlg ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSurfacePreviewDlg, CDialog)
ON_BN_CLICKED(IDC_PREVIEW_EDIT, OnEdit)
ON_BN_DOUBLECLICKED(IDC_SURFACE_SWATCH, OnEdit)
ON_STN_CLICKED(IDC_LOGO, OnLogoClicked)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CSurfacePreviewDlg::CSurfacePreviewDlg(CWnd* parent) : CDialog(IDD_SURFACE_PREVIEW, parent) {}

void CSurfacePreviewDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LOGO, m_logo);
    DDX_Control(exchange, IDC_SURFACE_SWATCH, m_swatch);
    // On init this writes m_strKrvCode into the hidden code edit that previewColour reads.
    DDX_Text(exchange, IDC_SURFACE_CODE, m_strKrvCode);
}

BOOL CSurfacePreviewDlg::OnInitDialog()
{
    // The base call runs DoDataExchange first, so the code edit already holds m_strKrvCode when
    // previewColour reads it.
    CDialog::OnInitDialog();
    m_swatch.SetColor(previewColour(*this, IDC_SURFACE_CODE));
    repaint(m_swatch);
    return TRUE;
}

void CSurfacePreviewDlg::OnEdit()
{
    // This only ends the modal loop; the edit then runs inside this handler, before DoModal
    // returns in SpecPreview.
    EndDialog(IDOK);
    EditFinishObject(currentData().pObject);
}

void CSurfacePreviewDlg::OnLogoClicked() { ::OnLogoClicked(); }

BOOL CSurfacePreviewDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    return SetLogoCursor(*this) ? TRUE : CDialog::OnSetCursor(window, hitTest, message);
}

// ---- CPlanPreviewDlg ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPlanPreviewDlg, CDialog)
ON_BN_CLICKED(IDC_PREVIEW_EDIT, OnEditSlot1)
ON_BN_DOUBLECLICKED(IDC_FIRST_SLOT_SWATCH, OnEditSlot1)
ON_BN_DOUBLECLICKED(IDC_FIRST_SLOT_SWATCH + 1, OnEditSlot2)
ON_BN_DOUBLECLICKED(IDC_FIRST_SLOT_SWATCH + 2, OnEditSlot3)
ON_BN_DOUBLECLICKED(IDC_FIRST_SLOT_SWATCH + 3, OnEditSlot4)
ON_BN_DOUBLECLICKED(IDC_FIRST_SLOT_SWATCH + 4, OnEditSlot5)
ON_STN_CLICKED(IDC_LOGO, OnLogoClicked)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CPlanPreviewDlg::CPlanPreviewDlg(CWnd* parent) : CDialog(IDD_PLAN_PREVIEW, parent) {}

void CPlanPreviewDlg::SetSlotCode(int slot, const CString& text)
{
    // Slot 1 to 5 maps to index 0 to 4; for example, slot 3 (bottom) writes m_codes[2].
    if (slot >= 1 && slot <= 5)
        m_codes[static_cast<std::size_t>(slot - 1)] = text;
}

void CPlanPreviewDlg::setColorPreviewNum(int slot, COLORREF colour)
{
    if (slot < 1 || slot > 5) {
        acutPrintf("\n*** ERROR - Switched on bad value in setColorPreviewNum");
        return;
    }
    CColorSwatchButton& swatch = m_swatches[static_cast<std::size_t>(slot - 1)];
    swatch.SetColor(colour);
    repaint(swatch);
}

void CPlanPreviewDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LOGO, m_logo);
    // The swatch and code ids both advance with the slot, so index 0 binds swatch 261 and code
    // edit 254, and index 4 binds 265 and 258.
    for (int slot = 0; slot < 5; ++slot) {
        DDX_Control(exchange, IDC_FIRST_SLOT_SWATCH + slot, m_swatches[static_cast<std::size_t>(slot)]);
        DDX_Text(exchange, IDC_FIRST_SLOT_CODE + slot, m_codes[static_cast<std::size_t>(slot)]);
    }
}

BOOL CPlanPreviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Slot k reads code edit IDC_FIRST_SLOT_CODE + k - 1; for example, slot 5 reads edit 258 and
    // colours swatch 265.
    for (int slot = 1; slot <= 5; ++slot)
        setColorPreviewNum(slot, previewColour(*this, IDC_FIRST_SLOT_CODE + slot - 1));
    return TRUE;
}

void CPlanPreviewDlg::OnEditSlot(int slot)
{
    EndDialog(IDOK);
    DocData& data = currentData();
    // The start page is zero-based, so slot 2 (right) opens page 1. It is set back to -1 after the
    // edit returns, so the choice lasts for this one edit only.
    data.nStartPage = slot - 1;
    EditFinishObject(data.pObject);
    data.nStartPage = -1;
}

void CPlanPreviewDlg::OnLogoClicked() { ::OnLogoClicked(); }

BOOL CPlanPreviewDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    return SetLogoCursor(*this) ? TRUE : CDialog::OnSetCursor(window, hitTest, message);
}

// ---- SPECPREVIEW ----------------------------------------------------------------------

void SpecPreview()
{
    ads_name entity;
    ads_point point;
    // Any result other than RTNORM, such as a cancelled pick, ends the command without a message.
    if (acedEntSel("Select finishes object: ", entity, point) != RTNORM)
        return;
    DocData& data = currentData();
    if (acdbGetObjectId(data.objId, entity) != Acad::eOk)
        return;
    // On a failed open the pointer is cleared, so the shared DocData keeps no stale object.
    if (acdbOpenObject(data.pObject, data.objId, AcDb::kForRead) != Acad::eOk) {
        data.pObject = nullptr;
        return;
    }
    if (const auto* marker = VLMRWallFinish::cast(data.pObject)) {
        const CString code = FinishText([&](char*& text) { return marker->krvNumber(text); });
        const ResourceScope resources;
        CSurfacePreviewDlg dialog(nullptr);
        dialog.m_strKrvCode = code;
        dialog.DoModal();
    } else if (const auto* plan = VLMRPlanFinish::cast(data.pObject)) {
        const ResourceScope resources;
        CPlanPreviewDlg dialog(nullptr);
        // All five codes are copied into the dialog before DoModal, so DDX can place them in the
        // hidden edits when the dialog opens.
        for (int slot = 1; slot <= 5; ++slot)
            dialog.SetSlotCode(slot, FinishText([&](char*& text) { return plan->getColorNum(slot, text); }));
        dialog.DoModal();
    } else {
        // Neither cast matched, so no dialog is shown; the object is still closed below.
        acutPrintf("\nThis is not a \"Velmora\" object.");
    }
    // An Edit action hands the object to the edit, which closes it.
    if (data.pObject) {
        // The object opened for read stays open across the dialog and is closed only here, after
        // DoModal returns.
        data.pObject->close();
        data.pObject = nullptr;
    }
}
