// The tag request of the finish commands against the drawing's dictionaries:
// the controller made on first need, and objects of other classes under the
// controller's names never taken for it.
#include "MarquellTestSupport.h"

#include "SurfaceCommands.h"
#include "VLMRFinishController.h"

#include "dbapserv.h"
#include "dbdict.h"
#include "rxregsvc.h"

#include <functional>

namespace {

class FinishTag : public HostTest {
protected:
    void SetUp() override
    {
        // The finish classes are the object module's: registered by its entry point.
        ASSERT_TRUE(acrxDynamicLinker->loadModule(TREVALON_FILE, false));
        type("NEW");
    }

    // Adds the object under the name to the dictionary (the drawing's named objects when null).
public:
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
    static AcDbObjectId namedObjects() { return acdbHostApplicationServices()->workingDatabase()->namedObjectsDictionaryId(); }
};

TEST_F(FinishTag, TheFirstRequestMakesTheControllerAndLaterOnesCountOn)
{
    CString first;
    CString second;
    ASSERT_TRUE(RequestTag("Paint", first, "TFE9-VP59-1YNT", nullptr));
    ASSERT_TRUE(RequestTag("Paint", second, "TFE9-VP59-1YNA", nullptr));
    EXPECT_EQ(first, "Pt1");
    EXPECT_EQ(second, "Pt2");
}

struct Foreign {
    const char* name;
    std::function<void(const AcDbObjectId& named)> plant;
    const char* message;
};

void PrintTo(const Foreign& each, std::ostream* out) { *out << each.name; }

class ForeignEntries : public FinishTag, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignEntries, AreNeverTakenForTheirs)
{
    GetParam().plant(namedObjects());
    CString tag;
    EXPECT_FALSE(RequestTag("Paint", tag, "TFE9-VP59-1YNT", nullptr));
    EXPECT_TRUE(tag.IsEmpty());
    EXPECT_NE(printed().find(GetParam().message), std::string::npos) << printed();
}

const Foreign foreignEntries[] = {
    {"ADictionaryUnderTheControllersName",
     [](const AcDbObjectId& named) {
         const AcDbObjectId ours = FinishTag::add(named, "VLMR_FINISH_CONTROL_DICTIONARY", new AcDbDictionary);
         FinishTag::add(ours, "FINISH_CONTROLLER", new AcDbDictionary);
     },
     "Entry found in the dictionary, but it is not a Finish Controller."},
    {"AControllerInPlaceOfTheDictionary",
     [](const AcDbObjectId& named) { FinishTag::add(named, "VLMR_FINISH_CONTROL_DICTIONARY", new VLMRFinishController); },
     "Entry found in the NOD, but it is not a VLMR dictionary."},
};

INSTANTIATE_TEST_SUITE_P(Drawings, ForeignEntries, ::testing::ValuesIn(foreignEntries),
                         [](const auto& each) { return std::string(each.param.name); });

} // namespace
