/*
 * Implements the surface finish commands and their dialog. SpecSurface places a new wall finish
 * marker; SpecEdit opens the selected object and EditFinishObject either edits a marker or hands a
 * plan symbol to SpecPlan; SpecDetails shows either kind read-only. Tags come from a finish
 * controller kept in a dictionary of the named objects dictionary, which RequestTag creates on
 * first use. The drawing's DocData carries the flags that make dialogs read-only and the object
 * under plan edit, so each flag is set before its dialog runs and cleared after.
 */
#include "SurfaceCommands.h"

#include "ColourBinding.h"
#include "CurrentSpace.h"
#include "DocData.h"
#include "FinishText.h"
#include "HelpPage.h"
#include "MaterialTypes.h"
#include "ModuleResources.h"
#include "PlanCommands.h"
#include "VLMRFinishController.h"
#include "VLMRPlanFinish.h"
#include "VLMRWallFinish.h"

#include "aced.h"
#include "acutads.h"
#include "dbapserv.h"
#include "dbdict.h"
#include "rxmfcapi.h"

#include <memory>

namespace {

constexpr UINT IDD_FINISH = 200;
constexpr UINT IDD_EDIT_CHANGE = 223;
constexpr int IDC_TAG = 200;
constexpr int IDC_PICK_COLOR = 203;
constexpr int IDC_KRV = 205;
constexpr int IDC_DESCRIPTION = 206;
constexpr int IDC_HELP = 207;
constexpr int IDC_MATERIAL = 209;
constexpr int IDC_DATE_STAMP = 231;
constexpr int IDC_DONT_SHOW = 241;

constexpr const char* kControlDictionary = "VLMR_FINISH_CONTROL_DICTIONARY";
constexpr const char* kController = "FINISH_CONTROLLER";

CWnd* mainWindow()
{
    CMDIFrameWnd* frame = acedGetAcadFrame();
    return frame;
}

DocData& currentData() { return DocDataFor(acDocManager->curDocument()); }

// The surface dialog until its entries pass the checks: false when the user
// closed it any other way than with OK.
bool runUntilComplete(FinishDialog& dialog)
{
    // The dialog keeps its members between runs, so each reopening after an alert shows what the
    // user had already entered.
    for (;;) {
        if (dialog.DoModal() != IDOK)
            return false;
        // -1 is the index DDX_CBIndex stores when no material is selected.
        if (dialog.m_nMaterial == -1)
            acedAlert("You must choose a \"Material Type\" \nwhen specifying a new finish.");
        else if (dialog.m_strKrvCode.IsEmpty())
            acedAlert("You must choose a color \nwhen specifying a new finish.");
        else
            return true;
    }
}

// A tag for the pair, searched in the current space; false (with an alert)
// when none could be had, so that no finish is stored without one.
bool tagFor(const CString& material, const CString& krvCode, CString& tag)
{
    AcDbBlockTableRecordIterator* iterator = nullptr;
    // Its result is not checked here; the unique_ptr below owns and deletes whatever iterator it
    // gives.
    CurrentSpaceIterator(iterator);
    const std::unique_ptr<AcDbBlockTableRecordIterator> entities(iterator);
    // Cleared so that RequestTag starts from an empty tag.
    tag = CString();
    if (RequestTag(material, tag, krvCode, entities.get()))
        return true;
    acedAlert("The finish could not be given a tag, so it was not stored.");
    return false;
}

// Shows the dialog with the drawing's flag set, so that it only shows.
void showReadOnly(CDialog& dialog, bool DocData::*readOnly)
{
    DocData& data = currentData();
    // The flag is true only while the dialog runs; OnInitDialog reads the surface flag to disable
    // the editing controls. The member pointer lets the plan dialog use the same path with its own
    // flag.
    data.*readOnly = true;
    dialog.DoModal();
    data.*readOnly = false;
}

void fillFrom(FinishDialog& dialog, VLMRWallFinish& marker)
{
    dialog.m_strKrvCode = FinishText([&](char*& text) { return marker.krvNumber(text); });
    dialog.m_strDescription = FinishText([&](char*& text) { return marker.descrip(text); });
    dialog.m_strTag = FinishText([&](char*& text) { return marker.tag(text); });
    // The material's text is turned into the combo index that DDX_CBIndex selects.
    dialog.m_nMaterial = MaterialIndex(FinishText([&](char*& text) { return marker.material(text); }));
}

void writeInto(VLMRWallFinish& marker, const CString& tag, const FinishDialog& dialog)
{
    marker.setTag(tag);
    marker.setMaterial(dialog.m_strMaterial);
    marker.setDescrip(dialog.m_strDescription);
    marker.setKrvNumber(dialog.m_strKrvCode);
}

// Edits a marker: the dialog with its texts, then, when accepted, the marker
// opened again for write and given its new texts (a new tag when its
// material or KRV number changed). Nothing changes unless all of it can.
void editMarker(const AcDbObjectId& id, const CString& material, const CString& krvCode, FinishDialog& dialog)
{
    // The dialog runs before the marker is opened for write, so the marker is not held open while
    // the user edits.
    if (!runUntilComplete(dialog))
        return;
    VLMRWallFinish* marker = nullptr;
    if (const Acad::ErrorStatus status = acdbOpenObject(marker, id, AcDb::kForWrite); status != Acad::eOk) {
        acedAlert((std::string("The finish cannot be changed: ") + acadErrorStatusText(status)).c_str());
        return;
    }
    CString tag = dialog.m_strTag;
    // A change to the material or the KRV code alone is enough to call for a new tag and the
    // notice.
    const bool retagged = dialog.m_strMaterial != material || dialog.m_strKrvCode != krvCode;
    if (retagged)
        ShowEditChangeNotice();
    // A marker stored without a tag gets one with its edit.
    if ((retagged || tag.IsEmpty()) && !tagFor(dialog.m_strMaterial, dialog.m_strKrvCode, tag)) {
        // The marker is closed unchanged when no tag can be had.
        marker->close();
        return;
    }
    writeInto(*marker, tag, dialog);
    marker->close();
}

} // namespace

// ---- FinishDialog ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(FinishDialog, CAcUiDialog)
ON_BN_CLICKED(IDC_PICK_COLOR, OnButtonColor)
ON_BN_CLICKED(IDC_HELP, OnHelp)
ON_STN_CLICKED(IDC_DATE_STAMP, OnDateStamp)
ON_WM_PAINT()
ON_EN_CHANGE(IDC_KRV, OnChangeKrvCode)
ON_STN_CLICKED(IDC_LOGO, OnLogoClicked)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

FinishDialog::FinishDialog(CWnd* parent) : CAcUiDialog(IDD_FINISH, parent), m_swatchColor(kNoColour) {}

void FinishDialog::DoDataExchange(CDataExchange* exchange)
{
    CAcUiDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LOGO, m_logo);
    DDX_Control(exchange, IDC_MATERIAL, m_materials);
    DDX_Text(exchange, IDC_TAG, m_strTag);
    DDX_Text(exchange, IDC_DESCRIPTION, m_strDescription);
    // The same limit that StampDate checks before adding its stamp.
    DDV_MaxChars(exchange, m_strDescription, kDescriptionLimit);
    DDX_Text(exchange, IDC_KRV, m_strKrvCode);
    DDX_CBIndex(exchange, IDC_MATERIAL, m_nMaterial);
}

BOOL FinishDialog::OnInitDialog()
{
    CAcUiDialog::OnInitDialog();
    // In details mode only the listed controls are disabled; the tag field is not among them.
    if (currentData().bSurfaceDetails)
        for (const int id : {IDC_MATERIAL, IDC_PICK_COLOR, IDC_KRV, IDC_DESCRIPTION, IDC_DATE_STAMP})
            GetDlgItem(id)->EnableWindow(FALSE);
    // Sets the swatch from the code already in the edit when the dialog opens.
    OnChangeKrvCode();
    return TRUE;
}

void FinishDialog::OnOK()
{
    // The material's text is read before the base OnOK, which exchanges the data and closes the
    // dialog; with no selection the previous text stays.
    if (const int selected = m_materials.GetCurSel(); selected != CB_ERR)
        m_materials.GetLBText(selected, m_strMaterial);
    CAcUiDialog::OnOK();
}

void FinishDialog::OnButtonColor()
{
    // PickColour is given the KRV edit, the setter for the swatch and a callback that reloads the
    // members and repaints the dialog.
    PickColour({*GetDlgItem(IDC_KRV), [this](COLORREF colour) { return SetSwatchColor(colour); },
                [this] {
                    UpdateData(TRUE);
                    UpdateWindow();
                }});
}

void FinishDialog::OnHelp() { OpenHelpPage(); }

void FinishDialog::OnDateStamp() { StampDate(*this, IDC_DESCRIPTION); }

bool FinishDialog::SetSwatchColor(COLORREF colour) { return StoreSwatchColor(*this, colour, m_swatchColor); }

void FinishDialog::OnPaint() { PaintSwatch(*this, m_swatchColor); }

void FinishDialog::OnChangeKrvCode() { SetSwatchColor(SwatchColorOf(*this, IDC_KRV)); }

void FinishDialog::OnLogoClicked() { ::OnLogoClicked(); }

BOOL FinishDialog::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // TRUE while the hand cursor is set; any other position gets the dialog's default cursor
    // handling.
    return SetLogoCursor(*this) ? TRUE : CAcUiDialog::OnSetCursor(window, hitTest, message);
}

// ---- CEditChangeNoticeDlg --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditChangeNoticeDlg, CDialog)
END_MESSAGE_MAP()

CEditChangeNoticeDlg::CEditChangeNoticeDlg(CWnd* parent)
    : CDialog(IDD_EDIT_CHANGE, parent), m_bDontShow(currentData().bNoEditNotice)
{
}

void CEditChangeNoticeDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Check(exchange, IDC_DONT_SHOW, m_bDontShow);
    // Every exchange writes the box back to the drawing's data, so a checked box suppresses later
    // notices for this drawing; when the dialog opens, the box is loaded from that same flag, so
    // nothing changes.
    currentData().bNoEditNotice = m_bDontShow;
}

void ShowEditChangeNotice()
{
    CEditChangeNoticeDlg notice;
    // The notice is shown only while the drawing's flag is unset.
    if (!notice.m_bDontShow)
        notice.DoModal();
}

// ---- Tags ------------------------------------------------------------------------------

bool RequestTag(const CString& material, CString& tag, const CString& krvCode, AcDbBlockTableRecordIterator* iterator)
{
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* named = nullptr;
    if (database == nullptr || database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) {
        acutPrintf("\nUnable to open the NOD! Aborting...");
        return false;
    }
    AcDbDictionary* ours = nullptr;
    AcDbObjectId oursId;
    // On first use the named objects dictionary is upgraded to write so that the dictionary can be
    // added.
    if (named->getAt(kControlDictionary, oursId) != Acad::eOk) {
        if (named->upgradeOpen() != Acad::eOk) {
            acutPrintf("\nCannot open NOD for Write!");
            named->close();
            return false;
        }
        ours = new AcDbDictionary;
        // When setAt succeeds the database owns the new dictionary; on failure it is still ours to
        // delete.
        if (named->setAt(kControlDictionary, ours, oursId) != Acad::eOk) {
            acutPrintf("\nCannot add our dictionary in the AutoCAD NOD!");
            delete ours;
            named->close();
            return false;
        }
    } else {
        AcDbObject* entry = nullptr;
        if (acdbOpenObject(entry, oursId, AcDb::kForWrite) != Acad::eOk) {
            acutPrintf("\nCannot open the VLMR_FINISH_CONTROL_DICTIONARY for write.");
            named->close();
            return false;
        }
        // An object of another class under the dictionary's name casts to null and is closed
        // unchanged.
        ours = AcDbDictionary::cast(entry);
        if (ours == nullptr) {
            acutPrintf("\nEntry found in the NOD, but it is not a VLMR dictionary.");
            entry->close();
            named->close();
            return false;
        }
    }
    // The named objects dictionary is closed once ours is open for write.
    named->close();

    VLMRFinishController* controller = nullptr;
    AcDbObjectId controllerId;
    if (ours->getAt(kController, controllerId) != Acad::eOk) {
        // A missing controller is created and added the same way; after setAt it belongs to the
        // database.
        controller = new VLMRFinishController;
        if (ours->setAt(kController, controller, controllerId) != Acad::eOk) {
            acutPrintf("\nFailed to add the new Finish Controller in the dictionary.");
            delete controller;
            ours->close();
            return false;
        }
    } else if (const Acad::ErrorStatus status = acdbOpenObject(controller, controllerId, AcDb::kForWrite);
               status != Acad::eOk) {
        // An object of another class under the controller's name is never taken for it.
        acutPrintf(status == Acad::eNotThatKindOfClass ? "\nEntry found in the dictionary, but it is not a Finish Controller."
                                                       : "\nError opening the Finish Controller for write");
        ours->close();
        return false;
    }
    ours->close();
    CString made;
    controller->makeTagBT(material, krvCode, &made, iterator);
    // A finish of the pair stored without a tag has none to share: the search
    // goes on past it, and the pair gets a new tag when no other one has one.
    while (made.IsEmpty()) {
        // The iterator is stepped past the entry before each retry; with a null or finished
        // iterator the retry runs without stepping.
        if (iterator != nullptr && !iterator->done())
            iterator->step();
        controller->makeTagBT(material, krvCode, &made, iterator);
    }
    controller->close();
    // The tag is assigned only once a non-empty tag has been made.
    tag = made;
    return true;
}

// ---- The commands ------------------------------------------------------------------------

void EditFinishObject(AcDbObject*& object)
{
    // A null object is left as it is and nothing happens.
    if (object == nullptr)
        return;
    DocData& data = currentData();
    if (auto* marker = VLMRWallFinish::cast(object)) {
        const ResourceScope resources;
        FinishDialog dialog(mainWindow());
        fillFrom(dialog, *marker);
        // The marker's material and code are kept so that editMarker can tell whether the edit
        // changes them; fillFrom has already copied the code into the dialog.
        const CString material = FinishText([&](char*& text) { return marker->material(text); });
        const CString krvCode = dialog.m_strKrvCode;
        const AcDbObjectId id = marker->objectId();
        // Closed before the edit, so that the edit can open it for write.
        object->close();
        // Set to null to tell the caller the object is already closed.
        object = nullptr;
        editMarker(id, material, krvCode, dialog);
        return;
    }
    if (VLMRPlanFinish::cast(object) != nullptr) {
        // SpecPlan reads the edit flag and the object from the drawing's data; both are cleared
        // once it returns.
        data.bPlanEdit = true;
        object->close();
        data.pObject = object;
        SpecPlan();
        data.pObject = nullptr;
        data.bPlanEdit = false;
        object = nullptr;
        return;
    }
    // Any other class is reported and closed, so the caller's object is closed on every path.
    acutPrintf("\nThis is not a \"Velmora\" object.");
    object->close();
    object = nullptr;
}

void SpecSurface()
{
    ads_point picked;
    // The point comes first; a cancelled pick ends the command before any dialog.
    if (acedGetPoint(nullptr, "Enter or click on the position for this finish: ", picked) != RTNORM)
        return;
    const ResourceScope resources;
    FinishDialog dialog(mainWindow());
    // Cleared so that the dialog opens with all its controls enabled.
    currentData().bSurfaceDetails = false;
    if (!runUntilComplete(dialog))
        return;
    // The space first, so that no tag is issued for a marker that cannot be added.
    const CurrentSpaceRecord space;
    if (!space.isOpen())
        return;
    CString tag;
    if (!tagFor(dialog.m_strMaterial, dialog.m_strKrvCode, tag))
        return;
    // The unique_ptr deletes the marker on every return before it is appended.
    auto marker = std::make_unique<VLMRWallFinish>();
    // The space record was opened for read and is upgraded only once a tag exists.
    if (space.record()->upgradeOpen() != Acad::eOk) {
        acutPrintf("\nError upgrading pSpaceRecord for open in SPECSURFACE");
        return;
    }
    writeInto(*marker, tag, dialog);
    marker->setCenter(AcGePoint3d(picked[0], picked[1], picked[2]));
    // A marker that is appended belongs to the database and is released and closed; if appending
    // fails, the unique_ptr deletes it.
    if (space.record()->appendAcDbEntity(marker.get()) == Acad::eOk)
        marker.release()->close();
}

void SpecEdit()
{
    ads_name entity;
    ads_point point;
    if (acedEntSel("Select finishes object to edit: ", entity, point) != RTNORM)
        return;
    AcDbObjectId id;
    if (acdbGetObjectId(id, entity) != Acad::eOk)
        return;
    // The picked object's id is kept in the drawing's data.
    currentData().objId = id;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return;
    // EditFinishObject closes the object on every path.
    EditFinishObject(object);
}

void SpecDetails()
{
    ads_name entity;
    ads_point point;
    AcDbObjectId id;
    AcDbObject* object = nullptr;
    // Any failed step ends the command silently.
    if (acedEntSel("Select finishes object: ", entity, point) != RTNORM || acdbGetObjectId(id, entity) != Acad::eOk
        || acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return;
    if (auto* marker = VLMRWallFinish::cast(object)) {
        const ResourceScope resources;
        FinishDialog dialog(mainWindow());
        fillFrom(dialog, *marker);
        // The object is closed before the modal dialog runs, so it is not held open while the
        // dialog is shown.
        object->close();
        showReadOnly(dialog, &DocData::bSurfaceDetails);
    } else if (auto* plan = VLMRPlanFinish::cast(object)) {
        const ResourceScope resources;
        CPlanFinishDialog dialog(mainWindow());
        FillPlanDialog(dialog, *plan);
        object->close();
        showReadOnly(dialog, &DocData::bPlanDetails);
    } else {
        acutPrintf("\nThis is not a \"Velmora\" object.");
        object->close();
    }
}
