// The Sphere page: its views, the materials it loads from the library, the
// material update, and its pickers feeding the dialog's colour state.
#include "OnlineLibraryTestSupport.h"

#include "ColorGradient.h"
#include "ColorSlider.h"
#include "DownLoadBMPDM.h"
#include "MainDlg1.h"
#include "vcl/Controls.h"
#include "MaterialUpdateDlg1.h"
#include "Sphere.h"
#include "SphereFrame.h"
#include "Zoom.h"
#include "ZoomBMP.h"
#include "vcl/TabControl.h"
#include "win32/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

class SphereFrame : public OnlineLibraryTest {
protected:
    // Every test in this suite points the frame at the test's own library folder, so loads and
    // updates never touch the standard library.
    SphereFrame() { frame_.LibraryFolder = folder(); }

    // Unlike the single-material selections used elsewhere, this marks every material, so
    // afterwards any industry index can be loaded without a "could not found" notice.
    void updateAll()
    {
        MaterialSelection all;
        all.fill(true);
        UpdateMaterials(&page_, folder(), all);
    }

    win32::MessageBoxRecorder boxes_;
    // page_ must be declared before frame_, because members are constructed in declaration order
    // and frame_ is built with page_'s address.
    QWidget page_;
    TsphFrame frame_{&page_};
};

TEST_P(SphereFrame, StartsOnTheSphereWithTheHueChart)
{
    EXPECT_FALSE(frame_.Sphere1->isHidden());
    EXPECT_TRUE(frame_.Zoom1->isHidden());
    EXPECT_TRUE(frame_.ZoomBMP1->isHidden());
    EXPECT_EQ(frame_.cbIndustries->currentIndex(), 0);
    // Twelve industries are expected in the combo, with index 0 being the hue chart rather than a
    // material.
    EXPECT_EQ(frame_.cbIndustries->count(), 12);
    EXPECT_EQ(frame_.ViewMode, 0);
    EXPECT_EQ(frame_.Label1->text(), "Slow");
    EXPECT_EQ(frame_.Label2->text(), "Fast");
    EXPECT_EQ(frame_.TrackBar1->maximum(), 20);
    EXPECT_EQ(frame_.TrackBar3->value(), 5);
}

TEST_P(SphereFrame, LoadsAMaterialOnlyFromTheLibraryAndSaysWhatIsMissing)
{
    // No update has run yet, so the library file is absent and the only notice asks for a
    // download.
    frame_.LoadMaterial(3);
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Please download the material bitmap library.");

    // Value-initialisation leaves every entry false, so only material 0 is fetched.
    MaterialSelection onlyOne{};
    onlyOne[0] = true;
    UpdateMaterials(&page_, folder(), onlyOne);
    frame_.LoadMaterial(3);
    // The count goes from 1 to 3 because the update itself adds a box and the failed load adds the
    // one checked at index 2.
    ASSERT_EQ(boxes_.boxes().size(), 3u);
    EXPECT_EQ(boxes_.boxes()[2].text,
              "Data for selected material could not found.\nPlease update your materials library.");

    // Material 0 is in the library, so no box is added, and the sphere shows the same pixels as
    // the loaded 256-wide bitmap.
    frame_.LoadMaterial(0);
    EXPECT_EQ(boxes_.boxes().size(), 3u);
    EXPECT_EQ(frame_.MaterialBitmap->Width(), 256);
    EXPECT_EQ(frame_.Sphere1->GetBMP().Image().pixel(10, 200), frame_.MaterialBitmap->Image().pixel(10, 200));
}

TEST_P(SphereFrame, ZoomsWithTheColourPickerOnTheHueChartAndTheMagnifierOnAMaterial)
{
    // On the hue chart, zooming in goes to ViewMode 1, the colour picker, which shows TrackBar2
    // and disables rotation.
    frame_.ZoomInActionExecute();
    EXPECT_EQ(frame_.ViewMode, 1);
    EXPECT_FALSE(frame_.Zoom1->isHidden());
    EXPECT_TRUE(frame_.Sphere1->isHidden());
    EXPECT_EQ(frame_.Label1->text(), "Fine");
    EXPECT_FALSE(frame_.TrackBar2->isHidden());
    EXPECT_TRUE(frame_.ZoomOutAction->isEnabled());
    EXPECT_FALSE(frame_.RotateLeftAction->isEnabled());
    frame_.ZoomOutActionExecute();
    EXPECT_EQ(frame_.ViewMode, 0);
    EXPECT_FALSE(frame_.Sphere1->isHidden());

    updateAll();
    frame_.cbIndustries->setCurrentIndex(4);
    // Industry 4 is a material, so ZoomKind becomes 1 and the hue slider is hidden; the next zoom
    // then goes to the bitmap magnifier, ViewMode 2.
    frame_.cbIndustriesClick();
    EXPECT_EQ(frame_.ZoomKind, 1);
    EXPECT_TRUE(frame_.ColorSlider1->isHidden());
    frame_.ZoomInActionExecute();
    EXPECT_EQ(frame_.ViewMode, 2);
    EXPECT_FALSE(frame_.ZoomBMP1->isHidden());
    frame_.TrackBar3->setValue(1);
    // The test expects Fine to be five times TrackBar3's position: 1 gives 5 and 10 gives 50.
    EXPECT_EQ(frame_.ZoomBMP1->Fine(), 5);
    frame_.TrackBar3->setValue(10);
    EXPECT_EQ(frame_.ZoomBMP1->Fine(), 50);

    frame_.cbIndustries->setCurrentIndex(0);
    frame_.cbIndustriesClick();
    EXPECT_EQ(frame_.ViewMode, 0) << "choosing an industry while zoomed zooms out first";
    EXPECT_EQ(frame_.ZoomKind, 0);
}

TEST_P(SphereFrame, UpdatesTheMaterialsChosenInItsDialog)
{
    // A zero-delay timer fires only once the modal dialog's own event loop is running, so the
    // lambda can find the dialog and accept it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TMaterialUpdateDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->CheckListBox1->count(), MaterialCount);
        dialog->accept();
    });
    frame_.MaterialUpdateClick();
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Update completed.");
    TClientDataSet library;
    // After accepting with its default choices, the library holds a record for every material, so
    // the dialog's default choice must cover them all.
    library.LoadFromFile(MaterialLibraryPath(folder()));
    EXPECT_EQ(library.RecordCount(), MaterialCount);
}

// "Update materials" against a database that cannot be reached: an error
// box that says so, the page usable again and the library as it was.
TEST_P(SphereFrame, AnUpdateFromADatabaseThatCannotBeReachedSaysSoAndKeepsTheLibrary)
{
    MaterialSelection onlyOne{};
    onlyOne[0] = true;
    // A one-material library is written first, so the file's text can be compared after the failed
    // update; the update's own box is the first of the two boxes counted later.
    UpdateMaterials(&page_, folder(), onlyOne);
    const std::string before = readText(MaterialLibraryPath(folder()));
    useConnection(unreachable());
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QAbstractButton*>("BitBtn1")->click(); });
    frame_.MaterialUpdate->click();
    ASSERT_EQ(boxes_.boxes().size(), 2u);
    // The expected error wording depends on the database kind: SQLite reports a missing file,
    // while the other kind reports a failed connection.
    EXPECT_NE(boxes_.boxes()[1].text.find(GetParam() == DatabaseKind::SQLite ? "does not exist" : "Cannot connect"),
              std::string::npos)
        << boxes_.boxes()[1].text;
    // The page must be enabled again after the error, so whatever disabling the update does is
    // undone on failure too.
    EXPECT_TRUE(page_.isEnabled());
    EXPECT_EQ(readText(MaterialLibraryPath(folder())), before);
}

TEST_P(SphereFrame, PicksFeedTheDialogsColourAndTheIndustryItsOrderingHint)
{
    TMainDlg dialog;
    dialog.SetInitialColor(0xC0C0C0);
    TsphFrame& sphere = *dialog.sphFrame1;
    // The frame sits on the dialog's first page and by default uses the standard library folder
    // from Options.
    EXPECT_EQ(sphere.parentWidget(), dialog.Pages[0]);
    EXPECT_EQ(sphere.LibraryFolder, Options.StandardLibrary);

    // Each picker's events, as the picker raises them.
    const struct {
        const char* picker;
        std::function<void(TColor)> pick;
        TNotifyEvent& change;
        TNotifyEvent& endChange;
    } pickers[] = {
        {"Sphere1", [&](TColor c) { sphere.Sphere1->SetCurrRGB(c); }, sphere.Sphere1->OnChange,
         sphere.Sphere1->OnEndChange},
        {"Zoom1", [&](TColor c) { sphere.Zoom1->SetCurrColor(c); }, sphere.Zoom1->OnChange, sphere.Zoom1->OnEndChange},
        {"ZoomBMP1", [&](TColor c) { sphere.ZoomBMP1->SetCurrRGB(c); }, sphere.ZoomBMP1->OnChange,
         sphere.ZoomBMP1->OnEndChange},
    };
    // Each loop pass subtracts 0x102010, so the picks are 0x3060A0, 0x204090 and 0x102080, and
    // each differs from the dialog's colour before it.
    TColor colour = 0x3060A0;
    for (const auto& picker : pickers) {
        SCOPED_TRACE(picker.picker);
        const TColor before = dialog.NewColor;
        const std::string codeBefore = dialog.GetNewColorKRV();
        picker.pick(colour);
        // OnChange only previews the colour in the swatch; NewColor and History change only on
        // OnEndChange.
        picker.change(nullptr);
        EXPECT_EQ(dialog.pnlNewColor->Color(), colour) << "the swatch follows the pick";
        EXPECT_EQ(dialog.NewColor, before) << "a pick in progress only shows";
        picker.endChange(nullptr);
        EXPECT_EQ(dialog.NewColor, colour);
        EXPECT_NE(dialog.GetNewColorKRV(), codeBefore) << "the code follows the new colour";
        // The colour that was replaced is pushed to the front of History.
        EXPECT_EQ(dialog.History.front(), before);
        colour -= 0x102010;
    }

    sphere.cbIndustries->setCurrentIndex(4);
    // setCurrentIndex alone does not emit activated in Qt, so the signal is raised by hand, as a
    // user's choice would raise it.
    emit sphere.cbIndustries->activated(4);
    EXPECT_EQ(dialog.lblAffiliateMsg->text(),
              "To order this color in caulk/sealant, contact a KRV Affiliate with this code:");
    EXPECT_EQ(sphere.ZoomKind, 1) << "the frame's own handler ran first";

    // Switching away from the page, and closing with OK or Cancel, must each stop the sphere's
    // spin timer, so the timer is restarted before each check.
    sphere.Sphere1->SpinTimer->start();
    dialog.tcMain->setCurrentIndex(1);
    EXPECT_FALSE(sphere.Sphere1->SpinTimer->isActive()) << "another page stops the spin";
    sphere.Sphere1->SpinTimer->start();
    dialog.btnCancel->click();
    EXPECT_FALSE(sphere.Sphere1->SpinTimer->isActive()) << "so do OK and Cancel";
}

// The page entered shows the new colour in the view the page was left in.
TEST_P(SphereFrame, EnteringThePageShowsTheNewColourInItsView)
{
    TMainDlg dialog;
    dialog.SetInitialColor(RGBToColor(0, 102, 51));
    TsphFrame& sphere = *dialog.sphFrame1;
    dialog.tcMain->setCurrentIndex(1);
    dialog.tcMain->setCurrentIndex(0);
    // RGB(0, 102, 51) has a hue of 60·(51/102)+120 = 150 degrees, and 150/360 = 5/12, so the
    // slider's position is a fraction of the full circle.
    EXPECT_DOUBLE_EQ(sphere.ColorSlider1->Position(), 5.0 / 12) << "Advanced shows the hue of the new colour";
    EXPECT_EQ(sphere.Sphere1->GetCurrRGB(), RGBToColor(0, 102, 51));
    // Entering the page arms a pending centre marker on the sphere rather than drawing it at once.
    EXPECT_TRUE(sphere.Sphere1->CentreMarkerPending);

    // The view chosen before leaving is kept: re-entering in ViewMode 1 shows the new colour in
    // Zoom1, not on the sphere.
    sphere.ZoomInActionExecute();
    dialog.tcMain->setCurrentIndex(1);
    dialog.SetNewColor(RGBToColor(200, 40, 40));
    dialog.tcMain->setCurrentIndex(0);
    EXPECT_FALSE(sphere.Zoom1->isHidden());
    EXPECT_EQ(sphere.Zoom1->GetZoomRGB(), RGBToColor(200, 40, 40));

    updateAll();
    sphere.ZoomOutActionExecute();
    // Industry 3 needs the full library from updateAll, so zooming in can reach the bitmap view,
    // ViewMode 2.
    sphere.cbIndustries->setCurrentIndex(3);
    sphere.cbIndustriesClick();
    sphere.ZoomInActionExecute();
    ASSERT_EQ(sphere.ViewMode, 2);
    dialog.tcMain->setCurrentIndex(1);
    dialog.SetNewColor(RGBToColor(120, 80, 40));
    dialog.tcMain->setCurrentIndex(0);
    EXPECT_FALSE(sphere.ZoomBMP1->isHidden());
    EXPECT_EQ(sphere.ZoomBMP1->GetCurrRGB(), RGBToColor(120, 80, 40));
    // Re-entering only shows the colour; NewColor keeps the value set while on the other page.
    EXPECT_EQ(dialog.NewColor, RGBToColor(120, 80, 40)) << "entering a page picks nothing";
}

// At its first show the dialog chooses "Paint (North America)": from the
// library when there is one, else on the sphere's own paint chart, quietly.
TEST_P(SphereFrame, TheFirstShowChoosesPaintWithOrWithoutALibrary)
{
    // The no-library case must run first, because updateAll leaves the library file in the folder
    // for the rest of the test.
    for (const bool library : {false, true}) {
        SCOPED_TRACE(library ? "with a library" : "before the first update");
        if (library)
            updateAll();
        // The box count is taken before each show, since earlier steps may already have added
        // boxes.
        const std::size_t boxes = boxes_.boxes().size();
        TMainDlg dialog;
        TsphFrame& sphere = *dialog.sphFrame1;
        // The dialog starts with the standard library folder, so the test folder is set before
        // FormShow reads it.
        sphere.LibraryFolder = folder();
        dialog.FormShow();
        EXPECT_EQ(sphere.cbIndustries->currentText(), "Paint (North America)");
        EXPECT_EQ(boxes_.boxes().size(), boxes) << "no notice at show";
        EXPECT_TRUE(sphere.ColorSlider1->isHidden());
        EXPECT_EQ(sphere.ZoomKind, 1);
        EXPECT_EQ(sphere.MaterialBitmap->Width(), 256) << "the bitmap zoom has a material";
        // With or without a library, the sphere ends up showing the same pixels as the material
        // bitmap.
        EXPECT_EQ(sphere.MaterialBitmap->Image().pixel(30, 70), sphere.Sphere1->GetBMP().Image().pixel(30, 70));
    }
}

// Each test runs once per database kind, and DatabaseCaseName supplies the case names.
INSTANTIATE_TEST_SUITE_P(Databases, SphereFrame, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         DatabaseCaseName);

} // namespace

namespace {

// A library row's Bitmap with and without the graphic field's header.
TEST(MaterialBitmapData, SkipsOnlyAWholeGraphicFieldHeader)
{
    // The explicit length keeps all 14 characters, and 14 is the size that the matching header
    // declares.
    const QByteArray bmp("BM-the-picture", 14);
    // Little-endian: a count and a type of 16 bits, the size of the rest of 32.
    const auto header = [](unsigned count, unsigned type, unsigned size) {
        QByteArray bytes;
        for (const auto& [value, width] : {std::pair{count, 2}, std::pair{type, 2}, std::pair{size, 4}})
            for (int at = 0; at < width; ++at)
                bytes.append(static_cast<char>(value >> (8 * at) & 0xFF));
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray field;
        QByteArray expected;
    } cases[] = {
        {"a bare bitmap", bmp, bmp},
        {"a header in front", header(1, 256, 14) + bmp, bmp},
        {"a size that does not match", header(1, 256, 13) + bmp, header(1, 256, 13) + bmp},
        {"another field type", header(1, 255, 14) + bmp, header(1, 255, 14) + bmp},
        {"shorter than a header", QByteArray("\x01\x00\x00\x01", 4), QByteArray("\x01\x00\x00\x01", 4)},
        {"nothing", QByteArray(), QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaterialBitmapData(c.field), c.expected) << c.what;
}

} // namespace
