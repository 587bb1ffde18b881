/*
 * SPECPLAN places a new plan finish symbol at a picked point, or rewrites the picked symbol when
 * the drawing's record says an edit is under way. runPlanCommand drives the flow. It loads the
 * symbol's five slots into the dialog or asks for a point, and reruns the dialog until every
 * filled page has a material and a KRV number. It then gives each filled slot a tag and writes the
 * slots. The dialog holds five property pages, one for each position of the symbol, tied to five
 * radio buttons. The drawing's DocData record carries the mode flags, the picked object and the
 * start page between calls.
 */
#include "PlanCommands.h"

#include "ColourBinding.h"
#include "CurrentSpace.h"
#include "DocData.h"
#include "FinishText.h"
#include "HelpPage.h"
#include "MaterialTypes.h"
#include "ModuleResources.h"
#include "SurfaceCommands.h"
#include "VLMRPlanFinish.h"

#include "aced.h"
#include "acutads.h"
#include "dbapserv.h"
#include "rxmfcapi.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT IDD_PLAN = 208;
constexpr UINT IDD_PLAN_PAGE = 106;
constexpr int IDC_HELP = 212;
constexpr int IDC_CLEAR_FIELDS = 213;
constexpr int IDC_PICK_COLOR = 214;
constexpr int IDC_FIRST_RADIO = 222;
constexpr int IDC_LAST_RADIO = 226;
constexpr int IDC_PLACEHOLDER = 227;
constexpr int IDC_PAGE_TAG = 218;
constexpr int IDC_PAGE_MATERIAL = 219;
constexpr int IDC_PAGE_KRV = 220;
constexpr int IDC_PAGE_DESCRIPTION = 221;
constexpr int IDC_PAGE_DATE_STAMP = 231;
// One bit per page, with page 0 as bit 0: all five pages empty gives 1+2+4+8+16 = 31.
constexpr BYTE kAllSlotsEmpty = 0x1F;

// The radio button of each page's position: top, right, bottom, left, centre.
constexpr std::array<int, 5> kPageRadios = {222, 224, 226, 223, 225};

// The record of the drawing the command runs in.
DocData& currentData() { return DocDataFor(acDocManager->curDocument()); }

// The slot texts of the plan symbol.
struct SlotTexts {
    CString tag, material, code, description;
};

// Slots are numbered 1 to 5 here, while dialog pages run from 0 to 4.
SlotTexts slotOf(VLMRPlanFinish& plan, int slot)
{
    return {FinishText([&](char*& text) { return plan.getTagNum(slot, text); }),
            FinishText([&](char*& text) { return plan.getMaterialNum(slot, text); }),
            FinishText([&](char*& text) { return plan.getColorNum(slot, text); }),
            FinishText([&](char*& text) { return plan.getDescNum(slot, text); })};
}

void complainNoObject()
{
    for (int slot = 0; slot < 5; ++slot)
        acutPrintf("\nERROR derefernceing pObject in DocData");
}

// Reads the symbol being edited, open for read for the time of the use.
template <class Use>
void readEditedSymbol(Use&& use)
{
    // pObject serves only as the sign that a symbol was picked; the symbol itself is opened by
    // objId.
    DocData& data = currentData();
    if (data.pObject == nullptr) {
        complainNoObject();
        return;
    }
    VLMRPlanFinish* plan = nullptr;
    // When the symbol cannot be opened, use is never called and nothing is printed.
    if (acdbOpenObject(plan, data.objId, AcDb::kForRead) != Acad::eOk)
        return;
    use(*plan);
    plan->close();
}

// The slots of the picked symbol into the dialog's pages (edit mode).
void LoadPlanSlots(CPlanFinishDialog& dialog)
{
    readEditedSymbol([&dialog](VLMRPlanFinish& plan) { FillPlanDialog(dialog, plan); });
}

// Shows the edit-change notice when a slot's material or KRV number differs
// from the symbol's (once per command).
void noticeChangedSlots(CPlanFinishDialog& dialog)
{
    bool changed = false;
    readEditedSymbol([&](VLMRPlanFinish& plan) {
        // Stops at the first slot whose material or code differs; slot n is compared with page
        // n-1.
        for (int slot = 1; slot <= 5 && !changed; ++slot) {
            const SlotTexts stored = slotOf(plan, slot);
            changed = stored.material != dialog.getMaterialFromPage(slot - 1)
                   || stored.code != dialog.getCodeFromPage(slot - 1);
        }
    });
    if (changed)
        ShowEditChangeNotice();
}

// The tags of the slots: a slot takes the tag of the nearest earlier slot of
// the same material and KRV number, else a tag from the drawing (each request
// searching the whole space). False when a tag could not be had.
bool ShareSlotTags(CPlanFinishDialog& dialog, std::array<CString, 5>& tags, AcDbBlockTableRecordIterator* iterator)
{
    for (int k = 0; k < 5; ++k) {
        const CString material = dialog.getMaterialFromPage(k);
        // A page without a material gets no tag, and its entry stays empty.
        if (material.IsEmpty())
            continue;
        const CString code = dialog.getCodeFromPage(k);
        bool shared = false;
        // Example: pages 0 and 2 both hold Paint with the same code, so page 2 takes page 0's tag
        // without a request.
        for (int j = k - 1; j >= 0 && !shared; --j)
            if (dialog.getMaterialFromPage(j) == material && dialog.getCodeFromPage(j) == code) {
                tags[static_cast<std::size_t>(k)] = tags[static_cast<std::size_t>(j)];
                shared = true;
            }
        if (shared)
            continue;
        // A new tag passes by the numbers the drawing shows, not yet by those
        // just given to earlier slots of this symbol: ask again while it is one
        // of theirs. The same tag twice is an existing finish's, and stays.
        CString& tag = tags[static_cast<std::size_t>(k)];
        CString previous;
        do {
            previous = tag;
            tag = CString();
            if (iterator != nullptr)
                iterator->start();
            if (!RequestTag(material, tag, code, iterator))
                return false;
        } while (tag != previous && std::find(tags.begin(), tags.begin() + k, tag) != tags.begin() + k);
    }
    return true;
}

void WritePlanSlots(CPlanFinishDialog& dialog, VLMRPlanFinish& plan, const std::array<CString, 5>& tags, bool editing)
{
    using Setter = Acad::ErrorStatus (VLMRPlanFinish::*)(const char*);
    // Rows are pages 0 to 4; the columns are tag, material, KRV colour and description, in the
    // order the loop calls them.
    static const std::array<std::array<Setter, 4>, 5> setters = {{
        {&VLMRPlanFinish::setTag1, &VLMRPlanFinish::setMaterial1, &VLMRPlanFinish::setKrvColor1, &VLMRPlanFinish::setDesc1},
        {&VLMRPlanFinish::setTag2, &VLMRPlanFinish::setMaterial2, &VLMRPlanFinish::setKrvColor2, &VLMRPlanFinish::setDesc2},
        {&VLMRPlanFinish::setTag3, &VLMRPlanFinish::setMaterial3, &VLMRPlanFinish::setKrvColor3, &VLMRPlanFinish::setDesc3},
        {&VLMRPlanFinish::setTag4, &VLMRPlanFinish::setMaterial4, &VLMRPlanFinish::setKrvColor4, &VLMRPlanFinish::setDesc4},
        {&VLMRPlanFinish::setTag5, &VLMRPlanFinish::setMaterial5, &VLMRPlanFinish::setKrvColor5, &VLMRPlanFinish::setDesc5},
    }};
    for (int page = 0; page < 5; ++page) {
        // A new symbol skips empty pages, so m_emptySlots 0x05 skips pages 0 and 2. An edit writes
        // all five, so a cleared page blanks its stored slot.
        if (!editing && (dialog.m_emptySlots & (1u << page)) != 0)
            continue;
        const auto& slot = setters[static_cast<std::size_t>(page)];
        (plan.*slot[0])(tags[static_cast<std::size_t>(page)]);
        (plan.*slot[1])(dialog.getMaterialFromPage(page));
        (plan.*slot[2])(dialog.getCodeFromPage(page));
        (plan.*slot[3])(dialog.getDescFromPage(page));
    }
    // The symbol is erased while open for write; the caller closes it afterwards.
    if (editing && dialog.m_emptySlots == kAllSlotsEmpty)
        plan.erase();
}

// The dialog until its pages pass the checks: false when closed another way than OK.
bool runUntilValid(CPlanFinishDialog& dialog)
{
    for (;;) {
        if (dialog.DoModal() != IDOK)
            return false;
        // Recomputed on every OK, because the previous round may have stopped part way through the
        // pages.
        dialog.m_emptySlots = 0;
        bool valid = true;
        for (int page = 0; page < 5 && valid; ++page) {
            int count = 0;
            // False means the page is wholly empty. True with a count means alerts were shown (1
            // for no material, 2 for no code, 3 for both), and the dialog reopens on that page.
            if (!dialog.ValidatePlanPage(page, count))
                dialog.m_emptySlots |= static_cast<BYTE>(1u << page);
            else if (count > 0) {
                // Read by OnInitDialog when the drawing's record names no start page.
                dialog.m_startPage = page;
                valid = false;
            }
        }
        if (valid)
            return true;
    }
}

// The edited symbol can be written: checked before any tag is issued, so
// that an edit that cannot land changes nothing.
bool editedSymbolWritable()
{
    VLMRPlanFinish* plan = nullptr;
    // Opened for write and closed at once, only to learn that the open would succeed.
    if (acdbOpenObject(plan, currentData().objId, AcDb::kForWrite) != Acad::eOk) {
        acutPrintf("\nError opening pPlanFinish for open in SPECPLAN");
        return false;
    }
    plan->close();
    return true;
}

void runPlanCommand(CPlanFinishDialog& dialog)
{
    DocData& data = currentData();
    const bool editing = data.bPlanEdit;
    // Used only for a new symbol.
    ads_point picked{0, 0, 0};
    // An edit starts from the symbol's stored slots; a new symbol asks for its position before the
    // dialog opens.
    if (editing)
        LoadPlanSlots(dialog);
    else if (acedGetPoint(nullptr, "Enter or click on the position for this finish: ", picked) != RTNORM)
        return;
    // Clears the edit flag on every return from here on, so the next SPECPLAN makes a new symbol
    // unless the flag is set again.
    struct EndOfEdit {
        DocData& data;
        ~EndOfEdit() { data.bPlanEdit = false; }
    } endOfEdit{data};

    if (!runUntilValid(dialog))
        return;
    const bool allEmpty = dialog.m_emptySlots == kAllSlotsEmpty;
    // A new symbol with nothing filled in is simply not created.
    if (allEmpty && !editing)
        return;
    if (allEmpty) {
        // Announced, then erased with the command's other changes: undoing the command brings it back.
        data.bPlanPagesExchanged = true;
        acedAlert("\nYou have deleted ALL the information \nfor this finish object.  It will be removed from your "
                  "drawing.\nYou may wish to update your finish reports");
    }
    // An edit without a picked object, or whose symbol cannot be opened for write, ends here
    // before any tag is requested.
    if (editing && (data.pObject == nullptr || !editedSymbolWritable())) {
        if (data.pObject == nullptr)
            complainNoObject();
        return;
    }
    if (editing && data.bPlanPagesExchanged && !allEmpty)
        noticeChangedSlots(dialog);

    // Keeps the current space's table and record open for read until the command returns; a new
    // symbol is appended to that record.
    const CurrentSpaceRecord space;
    if (!space.isOpen())
        return;
    std::array<CString, 5> tags;
    {
        AcDbBlockTableRecordIterator* iterator = nullptr;
        // On failure the iterator stays null, and ShareSlotTags passes that null on to RequestTag.
        CurrentSpaceIterator(iterator);
        // Deleted at the end of this block, before any object is opened for write.
        const std::unique_ptr<AcDbBlockTableRecordIterator> entities(iterator);
        if (!ShareSlotTags(dialog, tags, entities.get())) {
            acedAlert("The finish could not be given a tag, so it was not stored.");
            return;
        }
    }
    if (editing) {
        VLMRPlanFinish* plan = nullptr;
        if (acdbOpenObject(plan, data.objId, AcDb::kForWrite) != Acad::eOk) {
            acutPrintf("\nError opening pPlanFinish for open in SPECPLAN");
            return;
        }
        // An edit whose pages are all empty erases the symbol inside WritePlanSlots.
        WritePlanSlots(dialog, *plan, tags, true);
        plan->close();
        return;
    }
    auto plan = std::make_unique<VLMRPlanFinish>();
    // The record is open only for read, and appending to it needs the upgrade.
    if (space.record()->upgradeOpen() != Acad::eOk) {
        acutPrintf("\nError upgrading pSpaceRecord for open in SPECPLAN");
        return;
    }
    WritePlanSlots(dialog, *plan, tags, false);
    plan->setCentre(AcGePoint3d(picked[0], picked[1], picked[2]));
    // Once the symbol is appended the database owns it, so it is released and closed; if appending
    // fails, the unique_ptr deletes it.
    if (space.record()->appendAcDbEntity(plan.get()) == Acad::eOk)
        plan.release()->close();
}

} // namespace

// ---- CPropPagePlan ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropPagePlan, CPropertyPage)
ON_EN_CHANGE(IDC_PAGE_KRV, RefreshSwatch)
ON_STN_CLICKED(IDC_PAGE_DATE_STAMP, OnDateStamp)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPropPagePlan::CPropPagePlan(CPlanFinishDialog& dialog, int radioId)
    : CPropertyPage(IDD_PLAN_PAGE), m_swatchColor(kNoColour), m_dialog(dialog), m_radioId(radioId)
{
}

void CPropPagePlan::DoDataExchange(CDataExchange* exchange)
{
    CPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_PAGE_MATERIAL, m_materials);
    DDX_CBIndex(exchange, IDC_PAGE_MATERIAL, m_nMaterial);
    DDX_Text(exchange, IDC_PAGE_KRV, m_strKrvCode);
    DDX_Text(exchange, IDC_PAGE_DESCRIPTION, m_strDescription);
    DDV_MaxChars(exchange, m_strDescription, kDescriptionLimit);
    DDX_Text(exchange, IDC_PAGE_TAG, m_strTag);
    // Set on every exchange, in either direction, so runPlanCommand can tell the pages were used.
    currentData().bPlanPagesExchanged = true;
}

BOOL CPropPagePlan::OnSetActive()
{
    // Keeps the dialog's radio buttons in step when the page is chosen by its tab.
    m_dialog.CheckRadioButton(IDC_FIRST_RADIO, IDC_LAST_RADIO, m_radioId);
    RefreshSwatch();
    return CPropertyPage::OnSetActive();
}

bool CPropPagePlan::SetSwatchColor(COLORREF colour) { return StoreSwatchColor(*this, colour, m_swatchColor); }

void CPropPagePlan::RefreshSwatch() { SetSwatchColor(SwatchColorOf(*this, IDC_PAGE_KRV)); }

void CPropPagePlan::OnPaint() { PaintSwatch(*this, m_swatchColor); }

void CPropPagePlan::OnDateStamp() { StampDate(*this, IDC_PAGE_DESCRIPTION); }

void CPropPagePlan::ClearControls()
{
    // Only the controls change here; the members follow at the page's next data exchange.
    m_materials.SetCurSel(-1);
    for (const int id : {IDC_PAGE_KRV, IDC_PAGE_DESCRIPTION, IDC_PAGE_TAG})
        SetDlgItemText(id, "");
}

CString CPropPagePlan::SelectedMaterial()
{
    CString text;
    // Empty text when no material is selected.
    if (const int selected = m_materials.GetCurSel(); selected != CB_ERR)
        m_materials.GetLBText(selected, text);
    return text;
}

// ---- CPlanFinishDialog --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPlanFinishDialog, CAcUiDialog)
ON_BN_CLICKED(IDC_PICK_COLOR, OnPickColor)
ON_BN_CLICKED(IDC_CLEAR_FIELDS, OnClearFields)
ON_BN_CLICKED(IDC_HELP, OnHelp)
ON_CONTROL_RANGE(BN_CLICKED, IDC_FIRST_RADIO, IDC_LAST_RADIO, OnNavigate)
ON_STN_CLICKED(IDC_LOGO, OnLogoClicked)
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CPlanFinishDialog::CPlanFinishDialog(CWnd* parent)
    : CAcUiDialog(IDD_PLAN, parent),
      m_pages{{CPropPagePlan(*this, kPageRadios[0]), CPropPagePlan(*this, kPageRadios[1]),
               CPropPagePlan(*this, kPageRadios[2]), CPropPagePlan(*this, kPageRadios[3]),
               CPropPagePlan(*this, kPageRadios[4])}}
{
}

void CPlanFinishDialog::setPlanFinishDialogFields(int slot, const CString& tag, int materialIndex,
                                                  const CString& description, const CString& code)
{
    if (slot < 1 || slot > 5) {
        acutPrintf("\nERROR switched on bad value in setPlanFinishDialogFields");
        return;
    }
    // Sets members only; they reach the controls when the page's window exchanges data.
    CPropPagePlan& page = Page(slot - 1);
    page.m_strTag = tag;
    page.m_nMaterial = materialIndex;
    page.m_strDescription = description;
    page.m_strKrvCode = code;
}

void CPlanFinishDialog::DoDataExchange(CDataExchange* exchange)
{
    CAcUiDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LOGO, m_logo);
}

BOOL CPlanFinishDialog::OnInitDialog()
{
    CAcUiDialog::OnInitDialog();
    // OnInitDialog runs again for each DoModal in runUntilValid's loop, and the pages must enter
    // the sheet only once.
    if (!m_pagesAdded) {
        for (CPropPagePlan& page : m_pages)
            m_sheet.AddPage(&page);
        m_pagesAdded = true;
    }
    for (CPropPagePlan& page : m_pages) {
        // The caption is kept in the page because pszTitle points into its buffer.
        page.m_caption = page.m_strTag.IsEmpty() ? CString("Unspecified") : page.m_strTag;
        page.m_psp.dwFlags |= PSP_USETITLE;
        page.m_psp.pszTitle = page.m_caption;
    }
    m_sheet.Create(this, WS_CHILD | WS_VISIBLE, 0);
    m_sheet.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    m_sheet.ModifyStyle(0, WS_TABSTOP);
    CRect placeholder;
    GetDlgItem(IDC_PLACEHOLDER)->GetWindowRect(&placeholder);
    ScreenToClient(&placeholder);
    CRect sheet;
    m_sheet.GetWindowRect(&sheet);
    m_sheet.MoveWindow(placeholder.left - 7, placeholder.top - 7, sheet.Width(), sheet.Height());
    // Tabs in more rows than the placeholder allows for make the sheet taller:
    // the dialog grows to keep the sheet whole, its margin below it, and opens
    // where it would have (centred over the host's window).
    CRect dialog;
    GetWindowRect(&dialog);
    // Example: a placeholder top of 40 and a sheet height of 300 against a dialog height of 320
    // give an overflow of 20, so the dialog grows to 340.
    if (const int overflow = placeholder.top + sheet.Height() - dialog.Height(); overflow > 0)
        SetWindowPos(nullptr, 0, 0, dialog.Width(), dialog.Height() + overflow, SWP_NOMOVE | SWP_NOZORDER);

    const DocData& data = currentData();
    if (data.bPlanDetails) {
        for (int index = 0; index < 5; ++index) {
            // Each page is activated so that its window exists before its controls are disabled.
            m_sheet.SetActivePage(index);
            for (const int id : {IDC_PAGE_MATERIAL, IDC_PAGE_KRV, IDC_PAGE_DESCRIPTION, IDC_PAGE_TAG, IDC_PAGE_DATE_STAMP})
                Page(index).GetDlgItem(id)->EnableWindow(FALSE);
        }
        GetDlgItem(IDC_PICK_COLOR)->EnableWindow(FALSE);
        GetDlgItem(IDC_CLEAR_FIELDS)->EnableWindow(FALSE);
    }
    // The drawing's start page wins; otherwise m_startPage, the page runUntilValid found
    // incomplete, is shown.
    m_sheet.SetActivePage(data.nStartPage != -1 ? data.nStartPage : m_startPage);
    return TRUE;
}

CPropPagePlan* CPlanFinishDialog::activePage() { return static_cast<CPropPagePlan*>(m_sheet.GetActivePage()); }

bool CPlanFinishDialog::updateStrMaterials()
{
    CPropPagePlan* active = activePage();
    for (int index = 0; index < 5; ++index) {
        // Activating each page creates its window so its combo can be read, and runs the checks of
        // the page being left; a failed check stops here with false.
        if (!m_sheet.SetActivePage(index))
            return false;
        m_materials[static_cast<std::size_t>(index)] = Page(index).SelectedMaterial();
    }
    // Returns to the page shown before.
    return active == nullptr || m_sheet.SetActivePage(active);
}

void CPlanFinishDialog::OnOK()
{
    // A page whose check fails says so once and stays shown; the page shown
    // last keeps what was typed on it, as the pages left before it do.
    if (!updateStrMaterials())
        return;
    // The page still shown was never left, so its data are saved here.
    if (CPropPagePlan* page = activePage(); page == nullptr || page->UpdateData(TRUE))
        CAcUiDialog::OnOK();
}

void CPlanFinishDialog::OnPickColor()
{
    if (CPropPagePlan* page = activePage())
        PickColour({*page->GetDlgItem(IDC_PAGE_KRV), [page](COLORREF colour) { return page->SetSwatchColor(colour); },
                    [page] { page->RefreshSwatch(); }});
}

void CPlanFinishDialog::OnClearFields()
{
    CPropPagePlan* page = activePage();
    if (page == nullptr)
        return;
    page->ClearControls();
    if (updateStrMaterials())
        m_sheet.SetActivePage(page);
}

void CPlanFinishDialog::OnHelp() { OpenHelpPage(); }

void CPlanFinishDialog::OnNavigate(UINT id)
{
    // Maps the clicked radio back to its page through kPageRadios.
    for (int index = 0; index < 5; ++index)
        if (kPageRadios[static_cast<std::size_t>(index)] == static_cast<int>(id))
            m_sheet.SetActivePage(index);
}

void CPlanFinishDialog::OnLogoClicked() { ::OnLogoClicked(); }

BOOL CPlanFinishDialog::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // Uses the logo cursor when SetLogoCursor set one, and the default handling otherwise.
    return SetLogoCursor(*this) ? TRUE : CAcUiDialog::OnSetCursor(window, hitTest, message);
}

CString CPlanFinishDialog::getMaterialFromPage(int page) const
{
    // Uses the names cached by updateStrMaterials; a page with no material index gives empty text.
    return m_pages[static_cast<std::size_t>(page)].m_nMaterial != -1 ? m_materials[static_cast<std::size_t>(page)]
                                                                     : CString();
}

CString CPlanFinishDialog::getCodeFromPage(int page) const { return m_pages[static_cast<std::size_t>(page)].m_strKrvCode; }

CString CPlanFinishDialog::getDescFromPage(int page) const
{
    return m_pages[static_cast<std::size_t>(page)].m_strDescription;
}

bool CPlanFinishDialog::ValidatePlanPage(int page, int& count) const
{
    const CPropPagePlan& slot = m_pages[static_cast<std::size_t>(page)];
    count = 0;
    // A page with nothing at all in it counts as empty, not as invalid.
    if (slot.m_nMaterial == -1 && slot.m_strKrvCode.IsEmpty() && slot.m_strDescription.IsEmpty() && slot.m_strTag.IsEmpty())
        return false;
    if (slot.m_nMaterial == -1) {
        acedAlert("You must choose a \"Material Type\" \nwhen specifying a new finish.\nOr - you must \"Clear Fields\"");
        count += 1;
    }
    if (slot.m_strKrvCode.IsEmpty()) {
        acedAlert("You must choose a color (KRV Code)\nwhen specifying a new finish.\nOr - you must \"Clear Fields\"");
        // Example: with a material chosen and no code, one alert is shown, count is 2 and the page
        // is reported as filled.
        count += 2;
    }
    return true;
}

void FillPlanDialog(CPlanFinishDialog& dialog, VLMRPlanFinish& plan)
{
    for (int slot = 1; slot <= 5; ++slot) {
        const SlotTexts texts = slotOf(plan, slot);
        dialog.setPlanFinishDialogFields(slot, texts.tag, MaterialIndex(texts.material), texts.description, texts.code);
    }
}

void SpecPlan()
{
    // Makes dialogs 208 and 106 load from this module for the dialog's whole life.
    const ResourceScope resources;
    CPlanFinishDialog dialog(acedGetAcadFrame());
    runPlanCommand(dialog);
}
