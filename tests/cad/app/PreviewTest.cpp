// SPECPREVIEW under a real display: the swatches show the finishes' colours
// through the colour assistant, the Edit actions lead to the edit dialogs on
// the right page, and the picked object is closed exactly once. Pictures of
// both previews are left beside the test for a person to look at.
#include "ComServer.h"
#include "KnownCodes.h"
#include "MarquellTestSupport.h"

#include "ColourBinding.h"
#include "accmd.h"
#include "DocData.h"
#include "PreviewCommands.h"

#include "VLMRPlanFinish.h"
#include "VLMRWallFinish.h"
#include "dbapserv.h"
#include "dbents.h"
#include "dbsymtb.h"
#include "rxregsvc.h"
#include "win32/TabControl.h"

#include <QAbstractButton>
#include <QTest>

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <string>

namespace {

// Answers each modal dialog in turn, once it is on the screen.
class ShownDialogs : public mfc::DialogRunner {
public:
    void then(std::function<void(CDialog&)> answer) { answers_.push_back(std::move(answer)); }
    int shown() const { return shown_; }

    void run(CDialog& dialog) override
    {
        ++shown_;
        dialog.m_hWnd->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.m_hWnd));
        QApplication::processEvents();
        if (answers_.empty()) {
            dialog.EndDialog(IDCANCEL);
            return;
        }
        auto answer = std::move(answers_.front());
        answers_.pop_front();
        answer(dialog);
        if (!dialog.IsEnded())
            dialog.EndDialog(IDCANCEL);
    }

private:
    std::deque<std::function<void(CDialog&)>> answers_;
    int shown_ = 0;
    mfc::DialogRunnerSeam::Replacement installation_{*this};
};

QColor swatchColour(const CDialog& dialog, int id)
{
    QWidget* swatch = mfc::ControlWidget(dialog, id);
    const QImage picture = swatch->grab().toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 4);
}

QColor colourOf(COLORREF colour) { return QColor(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF); }

class Preview : public HostTest {
protected:
    void SetUp() override
    {
        ::mkdir(runtime_.c_str(), 0700);
        ASSERT_TRUE(acrxDynamicLinker->loadModule(TREVALON_FILE, false));
        ASSERT_TRUE(RegisterServer(TAVRIN_LIBRARY_PATH));
        CreateColourAssistant();
        // The command as the module registers it; the test runs the module's parts, not its entry point.
        acedRegCmds->addCommand("VLMR", "SPECPREVIEW", "SPECPREVIEW", ACRX_CMD_MODAL, SpecPreview, nullptr, -1, nullptr);
        type("NEW");
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup("VLMR");
        ReleaseColourAssistant();
    }

    static AcDbObjectId append(AcDbEntity* entity)
    {
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite);
        AcDbObjectId id;
        space->appendAcDbEntity(id, entity);
        entity->close();
        space->close();
        return id;
    }

    // A marker around (0, 0) of radius 1, picked at (1, 0).
    static AcDbObjectId addMarker(const char* code)
    {
        auto* marker = new VLMRWallFinish;
        marker->setTag("Pt1");
        marker->setMaterial("Paint");
        marker->setKrvNumber(code);
        return append(marker);
    }

    // A symbol at the origin with displayable codes in the right and centre slots, one outside
    // the displayable range at the bottom and no code at all on the left, picked on its left edge
    // at (0, 1.5).
    static AcDbObjectId addSymbol()
    {
        auto* symbol = new VLMRPlanFinish;
        symbol->setTag2("Pt1");
        symbol->setKrvColor2(inGamutCode);
        symbol->setTag5("Pt1");
        symbol->setKrvColor5(inGamutCode);
        symbol->setKrvColor3(outOfGamutCodes[0].first);
        symbol->setKrvColor4("not a code");
        return append(symbol);
    }

    // Whether the object is closed: only then can it be opened for write.
    static bool isClosed(const AcDbObjectId& id)
    {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
            return false;
        object->close();
        return true;
    }

    static void save(const CDialog& dialog, const char* name)
    {
        dialog.m_hWnd->grab().save(QString::fromStdString(std::string(PICTURE_DIR) + "/" + name));
    }

    std::string runtime_ = (scratch_.path() / "runtime").string();
    ScopedEnvironment mutexes_{"XDG_RUNTIME_DIR", runtime_.c_str()};
};

TEST_F(Preview, MarkerShowsItsColourAndPlanSymbolItsSlotsColoursInACross)
{
    addMarker(inGamutCode);
    ShownDialogs dialogs;
    dialogs.then([](CDialog& dialog) {
        EXPECT_EQ(dialog.m_hWnd->windowTitle(), "Velmora Surface Specification Preview Color ");
        auto& preview = static_cast<CSurfacePreviewDlg&>(dialog);
        EXPECT_FALSE(preview.m_swatch.m_bShowCaption);
        EXPECT_EQ(swatchColour(dialog, IDC_SURFACE_SWATCH), colourOf(inGamutCodeColour));
        save(dialog, "preview-surface.png");
    });
    type("SPECPREVIEW\n1,0");
    EXPECT_EQ(dialogs.shown(), 1);

    const AcDbObjectId symbol = addSymbol();
    dialogs.then([](CDialog& dialog) {
        auto& preview = static_cast<CPlanPreviewDlg&>(dialog);
        // Right and centre show their colour; the empty top, the bottom outside the displayable
        // range and the left that is no code show the button face and the caption.
        for (int slot : {2, 5}) {
            EXPECT_FALSE(preview.m_swatches[static_cast<std::size_t>(slot - 1)].m_bShowCaption) << slot;
            EXPECT_EQ(swatchColour(dialog, IDC_FIRST_SLOT_SWATCH + slot - 1), colourOf(inGamutCodeColour)) << slot;
        }
        for (int slot : {1, 3, 4}) {
            EXPECT_TRUE(preview.m_swatches[static_cast<std::size_t>(slot - 1)].m_bShowCaption) << slot;
            EXPECT_EQ(swatchColour(dialog, IDC_FIRST_SLOT_SWATCH + slot - 1), colourOf(GetSysColor(COLOR_BTNFACE))) << slot;
        }
        save(dialog, "preview-plan.png");
    });
    type("SPECPREVIEW\n0,1.5");
    EXPECT_EQ(dialogs.shown(), 2);
    EXPECT_TRUE(isClosed(symbol));
    EXPECT_EQ(DocDataFor(curDoc()).pObject, nullptr);
}

TEST_F(Preview, EditActionsOpenThePlanDialogOnTheirPageAndCloseTheObjectOnce)
{
    const AcDbObjectId symbol = addSymbol();
    struct Case {
        const char* name;
        std::function<void(CDialog&)> act;
        int page;
    };
    const Case cases[] = {
        {"double click on the bottom swatch",
         [](CDialog& d) { QTest::mouseDClick(mfc::ControlWidget(d, IDC_FIRST_SLOT_SWATCH + 2), Qt::LeftButton); }, 2},
        {"the Edit button",
         [](CDialog& d) { qobject_cast<QAbstractButton*>(mfc::ControlWidget(d, IDC_PREVIEW_EDIT))->click(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownDialogs dialogs;
        int page = -1;
        int startPageMeanwhile = -2;
        dialogs.then(c.act);
        dialogs.then([&](CDialog& edit) { // the plan dialog, cancelled
            if (auto* pages = edit.m_hWnd->findChild<win32::TabControl*>())
                page = pages->currentIndex();
            startPageMeanwhile = DocDataFor(curDoc()).nStartPage;
        });
        type("SPECPREVIEW\n0,1.5");
        EXPECT_EQ(dialogs.shown(), 2);
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(startPageMeanwhile, c.page);
        EXPECT_EQ(DocDataFor(curDoc()).nStartPage, -1);
        EXPECT_EQ(DocDataFor(curDoc()).pObject, nullptr);
        EXPECT_TRUE(isClosed(symbol));
    }
}

TEST_F(Preview, EditOfAMarkerCancelledLeavesItUnchangedAndClosed)
{
    const AcDbObjectId marker = addMarker(inGamutCode);
    ShownDialogs dialogs;
    dialogs.then([](CDialog& d) { QTest::mouseDClick(mfc::ControlWidget(d, IDC_SURFACE_SWATCH), Qt::LeftButton); });
    dialogs.then([](CDialog&) {}); // the marker's dialog, cancelled
    type("SPECPREVIEW\n1,0");
    EXPECT_EQ(dialogs.shown(), 2);
    ASSERT_TRUE(isClosed(marker));
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, marker, AcDb::kForRead), Acad::eOk);
    char* code = nullptr;
    VLMRWallFinish::cast(object)->krvNumber(code);
    EXPECT_STREQ(code, inGamutCode);
    std::free(code);
    object->close();
}

TEST_F(Preview, AnyOtherObjectIsNoFinishAndShowsNothing)
{
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)));
    ShownDialogs dialogs;
    type("SPECPREVIEW\n1,0");
    EXPECT_EQ(dialogs.shown(), 0);
    EXPECT_NE(printed().find("\nThis is not a \"Velmora\" object."), std::string::npos) << printed();
    EXPECT_EQ(DocDataFor(curDoc()).pObject, nullptr);
}

TEST(PlanPreviewDialog, SlotsOutsideOneToFiveAreIgnoredOrReported)
{
    testHost();
    std::string printed;
    acutSetPrintSink([&](const std::string& text) { printed += text; });
    CPlanPreviewDlg preview(nullptr);
    preview.SetSlotCode(0, "ignored");
    preview.SetSlotCode(6, "ignored");
    preview.SetSlotCode(5, "kept");
    EXPECT_EQ(std::string(preview.m_codes[4].GetString()), "kept");
    for (const auto& code : preview.m_codes)
        EXPECT_TRUE(code.IsEmpty() || code == "kept");
    preview.setColorPreviewNum(6, 0x123456);
    EXPECT_EQ(printed, "\n*** ERROR - Switched on bad value in setColorPreviewNum");
    acutSetPrintSink({});
}

} // namespace
