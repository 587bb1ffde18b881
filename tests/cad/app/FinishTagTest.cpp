// The finish commands against drawings that refuse them: the tag request's
// controller made on first need and objects of other classes under its names
// never taken for it, no finish stored without a tag, and no edit of a finish
// that something else holds open.
#include "MarquellTestSupport.h"

#include "CurrentSpace.h"
#include "DocData.h"
#include "PlanCommands.h"
#include "SurfaceCommands.h"
#include "VLMRFinishController.h"
#include "VLMRPlanFinish.h"
#include "VLMRWallFinish.h"
#include "cadhost/Editor.h"
#include "win32/MessageBox.h"

#include "dbapserv.h"
#include "dbdict.h"
#include "dbsymtb.h"
#include "rxregsvc.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

class FinishTag : public HostTest {
protected:
    // The module is loaded before NEW, so the drawing each test works in is made once the finish
    // classes are already known; ASSERT_TRUE ends the test at once if loading fails.
    void SetUp() override
    {
        // The finish classes are the object module's: registered by its entry point.
        ASSERT_TRUE(acrxDynamicLinker->loadModule(TREVALON_FILE, false));
        type("NEW");
    }

    // Adds the object under the name to the dictionary (the drawing's named objects when null).
public:
    // setAt hands the object to the dictionary's database. Both are closed before returning, so
    // that the commands under test can open them again.
    static AcDbObjectId add(const AcDbObjectId& dictionaryId, const char* name, AcDbObject* object)
    {
        AcDbDictionary* dictionary = nullptr;
        EXPECT_EQ(acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId added;
        EXPECT_EQ(dictionary->setAt(name, object, added), Acad::eOk);
        object->close();
        dictionary->close();
        return added;
    }
    // The named objects dictionary of the working drawing is the root that the finish controller's
    // dictionary is looked up under.
    static AcDbObjectId namedObjects() { return acdbHostApplicationServices()->workingDatabase()->namedObjectsDictionaryId(); }

    // The entity is appended to the working drawing's model space and both are closed. The drawing
    // then owns the entity, and the returned id is the only handle the test keeps.
    static AcDbObjectId addToModelSpace(AcDbEntity* entity)
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite),
                  Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
};

// A marker of Paint with that tag and KRV number.
AcDbEntity* paintMarker(const char* tag, const char* description = "as placed")
{
    // The marker is built outside any database, so the caller must append it, as addToModelSpace
    // does. The default description "as placed" is the value HeldFinish checks is still stored
    // after a refused edit.
    auto* marker = new VLMRWallFinish;
    marker->setTag(tag);
    marker->setMaterial("Paint");
    marker->setKrvNumber("TFE9-VP59-1YNT");
    marker->setDescrip(description);
    return marker;
}

// No controller exists in the new drawing, so the first request has to create one. The second
// request, for another KRV number, gets Pt2 rather than Pt1, which shows that the count is kept by
// the controller the first request made.
TEST_F(FinishTag, TheFirstRequestMakesTheControllerAndLaterOnesCountOn)
{
    CString first;
    CString second;
    ASSERT_TRUE(RequestTag("Paint", first, "TFE9-VP59-1YNT", nullptr));
    ASSERT_TRUE(RequestTag("Paint", second, "TFE9-VP59-1YNA", nullptr));
    EXPECT_EQ(first, "Pt1");
    EXPECT_EQ(second, "Pt2");
}

// Each case plants an object of the wrong class under one of the controller's names in the named
// objects dictionary, and gives the text the request must print on finding it.
struct Foreign {
    const char* name;
    std::function<void(const AcDbObjectId& named)> plant;
    const char* message;
};

// Failure output and test listings then show the case's name instead of the struct's raw bytes.
void PrintTo(const Foreign& each, std::ostream* out) { *out << each.name; }

class ForeignEntries : public FinishTag, public ::testing::WithParamInterface<Foreign> {};

// Whichever level is wrong, the request must fail, leave the tag empty and print the message for
// that level.
TEST_P(ForeignEntries, AreNeverTakenForTheirs)
{
    GetParam().plant(namedObjects());
    CString tag;
    EXPECT_FALSE(RequestTag("Paint", tag, "TFE9-VP59-1YNT", nullptr));
    EXPECT_TRUE(tag.IsEmpty());
    EXPECT_NE(printed().find(GetParam().message), std::string::npos) << printed();
}

// The two cases differ by level: a plain dictionary stands where the controller itself belongs, or
// a controller stands where the VLMR dictionary belongs.
const Foreign foreignEntries[] = {
    {"ADictionaryUnderTheControllersName",
     [](const AcDbObjectId& named) {
         // The id returned for the new dictionary is the parent of the second entry.
         const AcDbObjectId ours = FinishTag::add(named, "VLMR_FINISH_CONTROL_DICTIONARY", new AcDbDictionary);
         FinishTag::add(ours, "FINISH_CONTROLLER", new AcDbDictionary);
     },
     "Entry found in the dictionary, but it is not a Finish Controller."},
    {"AControllerInPlaceOfTheDictionary",
     [](const AcDbObjectId& named) { FinishTag::add(named, "VLMR_FINISH_CONTROL_DICTIONARY", new VLMRFinishController); },
     "Entry found in the NOD, but it is not a VLMR dictionary."},
};

// The case's name becomes the test's suffix, for example
// Drawings/ForeignEntries.AreNeverTakenForTheirs/AControllerInPlaceOfTheDictionary.
INSTANTIATE_TEST_SUITE_P(Drawings, ForeignEntries, ::testing::ValuesIn(foreignEntries),
                         [](const auto& each) { return std::string(each.param.name); });

// Answers the commands' dialogs as a person does: sets the controls that
// exist (by identifier) and presses OK.
class FillAndAccept : public mfc::DialogRunner {
public:
    struct Entry {
        int id;
        const char* text; // a list's index, or an edit's text
    };
    explicit FillAndAccept(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    // A control the dialog lacks comes back as a widget that no cast matches, or as null, so it is
    // skipped. A list's text goes through atoi, so "0" selects the first item, and text that is
    // not a number also selects it.
    void run(CDialog& dialog) override
    {
        for (const Entry& entry : m_entries) {
            QWidget* control = mfc::ControlWidget(dialog, entry.id);
            if (auto* list = qobject_cast<QComboBox*>(control))
                list->setCurrentIndex(std::atoi(entry.text));
            else if (auto* line = qobject_cast<QLineEdit*>(control))
                line->setText(entry.text);
            else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
                text->setPlainText(entry.text);
        }
        // OK is pressed only after every entry is set, so the dialog reads the filled values; a
        // dialog without an OK control is left as it is.
        if (auto* ok = qobject_cast<QAbstractButton*>(mfc::ControlWidget(dialog, IDOK)))
            ok->click();
    }

private:
    std::vector<Entry> m_entries;
    // This member is built with the runner and is declared after m_entries. It is therefore
    // constructed last and destroyed first, so the installed runner never outlives its entries.
    mfc::DialogRunnerSeam::Replacement m_installation{*this};
};

// A finish stored with an empty tag gives no tag to share, so the first request gets a new Pt1.
// Once a Paint marker of the same KRV number carries Pt7, the request returns Pt7.
TEST_F(FinishTag, AFinishStoredWithoutATagHasNoneToShare)
{
    addToModelSpace(paintMarker(""));
    // Each call makes a new iterator over the current space, so the second call also sees the
    // marker added in between; the unique_ptr deletes the iterator.
    const auto requested = [] {
        AcDbBlockTableRecordIterator* iterator = nullptr;
        EXPECT_TRUE(CurrentSpaceIterator(iterator));
        const std::unique_ptr<AcDbBlockTableRecordIterator> entities(iterator);
        CString tag;
        EXPECT_TRUE(RequestTag("Paint", tag, "TFE9-VP59-1YNT", entities.get()));
        return std::string(tag.GetString());
    };
    EXPECT_EQ(requested(), "Pt1") << "a new tag";
    addToModelSpace(paintMarker("Pt7"));
    EXPECT_EQ(requested(), "Pt7") << "the tag of the next finish of the pair";
}

// The untagged marker is edited with the dialog answered and OK pressed, and it comes back tagged
// Pt1, the first tag free in the drawing.
TEST_F(FinishTag, EditingAMarkerStoredWithoutATagGivesItOne)
{
    const AcDbObjectId id = addToModelSpace(paintMarker(""));
    const FillAndAccept dialogs({{206, "edited"}});
    AcDbObject* picked = nullptr;
    ASSERT_EQ(acdbOpenObject(picked, id, AcDb::kForRead), Acad::eOk);
    EditFinishObject(picked);
    VLMRWallFinish* marker = nullptr;
    ASSERT_EQ(acdbOpenObject(marker, id, AcDb::kForRead), Acad::eOk);
    char* tag = nullptr;
    // The accessor hands back an allocated string, which is released with std::free.
    marker->tag(tag);
    EXPECT_STREQ(tag, "Pt1");
    std::free(tag);
    marker->close();
}

// The finishes in the model space: their class names.
std::vector<std::string> finishesInModelSpace()
{
    // The class name of every entity in model space is collected, not only finishes. If model
    // space cannot be opened the list is empty.
    std::vector<std::string> names;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForRead)
        != Acad::eOk)
        return names;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    space->newIterator(iterator);
    for (; !iterator->done(); iterator->step()) {
        AcDbEntity* entity = nullptr;
        if (iterator->getEntity(entity, AcDb::kForRead) == Acad::eOk) {
            names.emplace_back(entity->isA()->name());
            entity->close();
        }
    }
    // The iterator is deleted before its block table record is closed.
    delete iterator;
    space->close();
    return names;
}

struct Placing {
    const char* name;
    void (*command)();
    std::vector<FillAndAccept::Entry> answers;
};

void PrintTo(const Placing& each, std::ostream* out) { *out << each.name; }

class PlacingWithoutAController : public FinishTag, public ::testing::WithParamInterface<Placing> {};

// A plain dictionary under FINISH_CONTROLLER means no tag can be had. The point 5,5 is typed ahead
// for the position prompt; exactly one box must then appear and model space must stay empty.
TEST_P(PlacingWithoutAController, StoresNoFinishAndSaysSo)
{
    const AcDbObjectId ours = add(namedObjects(), "VLMR_FINISH_CONTROL_DICTIONARY", new AcDbDictionary);
    add(ours, "FINISH_CONTROLLER", new AcDbDictionary);
    const FillAndAccept dialogs(GetParam().answers);
    const win32::MessageBoxRecorder boxes;
    cadhost::Editor::instance().type("5,5\n");
    GetParam().command();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The finish could not be given a tag, so it was not stored.");
    EXPECT_TRUE(finishesInModelSpace().empty());
}

// Each command gets list index 0 and the KRV number, at control identifiers of its own dialog.
const Placing placings[] = {
    {"ASurfaceMarker", SpecSurface, {{209, "0"}, {205, "TFE9-VP59-1YNT"}}},
    {"APlanSymbol", SpecPlan, {{219, "0"}, {220, "TFE9-VP59-1YNT"}}},
};

INSTANTIATE_TEST_SUITE_P(Commands, PlacingWithoutAController, ::testing::ValuesIn(placings),
                         [](const auto& each) { return std::string(each.param.name); });

// An edit of a finish that something else still holds open.
struct HeldEdit {
    const char* name;
    AcDbEntity* (*make)();
    std::vector<FillAndAccept::Entry> answers;
    const char* alert;   // the box that says so, or null
    const char* printed; // the command line's line that says so, or null
};

void PrintTo(const HeldEdit& each, std::ostream* out) { *out << each.name; }

class HeldFinish : public FinishTag, public ::testing::WithParamInterface<HeldEdit> {
protected:
    // The finish's description, as stored.
    static std::string descriptionOf(const AcDbObjectId& id)
    {
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
        char* text = nullptr;
        // A surface marker keeps its description in descrip and a plan symbol in its first
        // description slot. Any other class leaves text null, which reads as "".
        if (auto* marker = VLMRWallFinish::cast(object))
            marker->descrip(text);
        else if (auto* plan = VLMRPlanFinish::cast(object))
            plan->getDescNum(1, text);
        const std::string description = text != nullptr ? text : "";
        std::free(text);
        object->close();
        return description;
    }
};

// The finish is opened once and held open while the edit opens it again, so the edit must give up,
// tell the user, and leave the description "as placed".
TEST_P(HeldFinish, IsNotEditedAndTheUserIsTold)
{
    const AcDbObjectId id = addToModelSpace(GetParam().make());

    AcDbObject* held = nullptr;
    AcDbObject* picked = nullptr;
    ASSERT_EQ(acdbOpenObject(held, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(picked, id, AcDb::kForRead), Acad::eOk);
    DocDataFor(acDocManager->curDocument()).objId = id;
    {
        // The dialog runner and the box recorder end with this scope, before held is closed.
        const FillAndAccept dialogs(GetParam().answers);
        const win32::MessageBoxRecorder boxes;
        EditFinishObject(picked);
        // EditFinishObject returns picked as null, so the test closes only held.
        EXPECT_EQ(picked, nullptr);
        if (GetParam().alert != nullptr) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            // rfind with position 0 checks that the box text starts with the alert, so whatever
            // follows the colon may vary.
            EXPECT_EQ(boxes.boxes()[0].text.rfind(GetParam().alert, 0), 0u) << boxes.boxes()[0].text;
        }
        if (GetParam().printed != nullptr) {
            EXPECT_NE(printed().find(GetParam().printed), std::string::npos) << printed();
        }
    }
    // held is closed only now, so the edit above ran while the finish was still open elsewhere;
    // the description is read after that.
    held->close();
    EXPECT_EQ(descriptionOf(id), "as placed");
}

AcDbEntity* heldMarker() { return paintMarker("Pt1"); }

// The plan symbol gets the marker's tag, material, KRV number and description, in its first slot.
AcDbEntity* heldPlan()
{
    auto* plan = new VLMRPlanFinish;
    plan->setTag1("Pt1");
    plan->setMaterial1("Paint");
    plan->setKrvColor1("TFE9-VP59-1YNT");
    plan->setDesc1("as placed");
    return plan;
}

// The surface marker's refusal shows in a box and the plan symbol's on the command line; a null
// field is not checked.
const HeldEdit heldEdits[] = {
    {"ASurfaceMarker", heldMarker, {{206, "changed"}}, "The finish cannot be changed: ", nullptr},
    {"APlanSymbol", heldPlan, {{221, "changed"}}, nullptr, "\nError opening pPlanFinish for open in SPECPLAN"},
};

INSTANTIATE_TEST_SUITE_P(Finishes, HeldFinish, ::testing::ValuesIn(heldEdits),
                         [](const auto& each) { return std::string(each.param.name); });

} // namespace
