// Surface finish markers: SPECSURFACE places one, SPECEDIT edits a picked
// finish object and SPECDETAILS shows it read-only, in the surface dialog
// (markers) or the plan dialog (plan symbols). RequestTag gives a finish the
// tag of its material and KRV number from the drawing's finish controller.
#pragma once

#include "CoTavrinClient.h"
#include "SharedControls.h"

#include "acui.h"
#include "dbsymtb.h"

class FinishDialog : public CAcUiDialog {
public:
    explicit FinishDialog(CWnd* parent);

    // Stores a colour below 0x1000000 (true) or no colour (false), and repaints the swatch.
    bool SetSwatchColor(COLORREF colour);

    CString m_strTag;
    CString m_strDescription;
    CString m_strKrvCode;
    int m_nMaterial = -1;
    CString m_strMaterial;
    COLORREF m_swatchColor;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnButtonColor();
    void OnHelp();
    void OnDateStamp();
    void OnPaint();
    void OnChangeKrvCode();
    void OnLogoClicked();
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    CLogoStatic m_logo;
    CComboBox m_materials;
};

class CEditChangeNoticeDlg : public CDialog {
public:
    explicit CEditChangeNoticeDlg(CWnd* parent = nullptr);
    BOOL m_bDontShow;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    DECLARE_MESSAGE_MAP()
};

// Shows the edit-change notice unless the drawing's user asked not to see it again.
void ShowEditChangeNotice();

// The tag of an existing finish of that material and KRV number found through
// the iterator, else a new one from the drawing's controller (made on first
// need): never an empty one. False, with the reason on the command line and
// no tag, when no controller can be reached.
bool RequestTag(const CString& material, CString& tag, const CString& krvCode, AcDbBlockTableRecordIterator* iterator);

// Edits the picked finish object, which the caller opened for read: closes it
// and sets the pointer to null.
void EditFinishObject(AcDbObject*& object);

void SpecSurface();
void SpecEdit();
void SpecDetails();
