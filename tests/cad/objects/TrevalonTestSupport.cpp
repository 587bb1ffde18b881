/*
 * Helpers shared by the object-module tests. A global gtest environment loads Trevalon.dbx once
 * for the whole test program, with TMPDIR and TAVRIN_REGISTRY_DIR pointed at temporary folders.
 * FinishDrawing builds finishes in its own database: wall and plan finishes are filled through
 * their setters and handed to append, which adds them to a space and closes them. controller()
 * creates the finish controller on its first call and caches its id. requestTag and counter open
 * the controller by that id, so either one creates it when it is absent. counterOf maps a material
 * index to the controller's matching count getter.
 */
#include "TrevalonTestSupport.h"

#include "ScopedEnvironment.h"

#include "dbdict.h"
#include "rxregsvc.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace trevalontest {

namespace {

// Trevalon.dbx loaded through the dynamic linker for the whole test program.
class TrevalonModule : public testing::Environment {
public:
    void SetUp() override
    {
        // The program's temporary folders lie in one that this process removes: a death
        // test's child, which runs this set-up too, ends before it could remove its own.
        m_temporary = std::make_unique<cadtest::TempFolder>();
        m_temporaryVariable = std::make_unique<ScopedEnvironment>("TMPDIR", m_temporary->path().c_str());
        m_registry = std::make_unique<cadtest::TempFolder>();
        ::setenv("TAVRIN_REGISTRY_DIR", m_registry->path().c_str(), 1);
        // The module is looked up only in TREVALON_DIR, and a failed load is recorded as a fatal
        // failure of the environment's set-up.
        acrxDynamicLinker->setSearchPath({TREVALON_DIR});
        ASSERT_TRUE(acrxDynamicLinker->loadModule("Trevalon.dbx", true));
    }
    // Undoes SetUp in reverse order. The modules are unloaded while the registry folder still
    // exists. The registry folder is removed next, then TMPDIR is restored, and the folder that
    // held the later temporary folders goes last.
    void TearDown() override
    {
        acrxDynamicLinker->unloadAll();
        m_registry.reset();
        m_temporaryVariable.reset();
        m_temporary.reset();
    }

private:
    std::unique_ptr<cadtest::TempFolder> m_temporary;
    std::unique_ptr<ScopedEnvironment> m_temporaryVariable;
    std::unique_ptr<cadtest::TempFolder> m_registry;
};

// Registering during static initialisation hands the environment to gtest, which runs its SetUp
// before any test. The constant exists only to force this call.
const testing::Environment* const kModule = testing::AddGlobalTestEnvironment(new TrevalonModule);

// Adds entity to space, or to model space when space is null, and stores the new id in id. Both
// the entity and the record are closed afterwards. The ASSERT_ macros return from this void
// function, so a failure is recorded on the calling test.
void append(AcDbDatabase& database, const AcDbObjectId& space, AcDbEntity* entity, AcDbObjectId& id)
{
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(record, space.isNull() ? database.modelSpaceId() : space, AcDb::kForWrite));
    ASSERT_EQ(Acad::eOk, record->appendAcDbEntity(id, entity));
    entity->close();
    record->close();
}

} // namespace

// Copies the text and releases it with free, so the buffer must come from malloc or be null. A
// null pointer gives an empty string.
std::string taken(char* text)
{
    std::string value = text != nullptr ? text : "";
    std::free(text);
    return value;
}

FinishDrawing::FinishDrawing() = default;

AcDbObjectId FinishDrawing::addWall(const std::string& material, const std::string& krvNumber,
                                    const std::string& tag, const AcGePoint3d& centre, const AcDbObjectId& space)
{
    // Every field is set before the object joins the database. After append, the caller holds only
    // the id.
    auto* wall = new VLMRWallFinish;
    wall->setMaterial(material.c_str());
    wall->setKrvNumber(krvNumber.c_str());
    wall->setTag(tag.c_str());
    wall->setCenter(centre);
    AcDbObjectId id;
    append(database, space, wall, id);
    return id;
}

AcDbObjectId FinishDrawing::addPlan(const std::array<SlotTexts, 5>& slots, const AcDbObjectId& space)
{
    // Slot i of the array goes to the setters numbered i+1. For example, slots[0].desc lands in
    // desc1, which the reader test reads back as "Entrance".
    auto* plan = new VLMRPlanFinish;
    plan->setTag1(slots[0].tag.c_str());
    plan->setMaterial1(slots[0].material.c_str());
    plan->setKrvColor1(slots[0].krvColor.c_str());
    plan->setDesc1(slots[0].desc.c_str());
    plan->setTag2(slots[1].tag.c_str());
    plan->setMaterial2(slots[1].material.c_str());
    plan->setKrvColor2(slots[1].krvColor.c_str());
    plan->setDesc2(slots[1].desc.c_str());
    plan->setTag3(slots[2].tag.c_str());
    plan->setMaterial3(slots[2].material.c_str());
    plan->setKrvColor3(slots[2].krvColor.c_str());
    plan->setDesc3(slots[2].desc.c_str());
    plan->setTag4(slots[3].tag.c_str());
    plan->setMaterial4(slots[3].material.c_str());
    plan->setKrvColor4(slots[3].krvColor.c_str());
    plan->setDesc4(slots[3].desc.c_str());
    plan->setTag5(slots[4].tag.c_str());
    plan->setMaterial5(slots[4].material.c_str());
    plan->setKrvColor5(slots[4].krvColor.c_str());
    plan->setDesc5(slots[4].desc.c_str());
    AcDbObjectId id;
    append(database, space, plan, id);
    return id;
}

// Once the id is cached, later calls return the same controller without touching the dictionaries.
// On the first call, a new dictionary is added to the named-object dictionary and the controller
// is placed inside it. setAt writes the controller's id straight into m_controller.
AcDbObjectId FinishDrawing::controller()
{
    if (!m_controller.isNull())
        return m_controller;
    AcDbDictionary* named = nullptr;
    database.getNamedObjectsDictionary(named, AcDb::kForWrite);
    auto* dictionary = new AcDbDictionary;
    AcDbObjectId id;
    named->setAt("VLMR_FINISH_CONTROL_DICTIONARY", dictionary, id);
    named->close();
    auto* made = new VLMRFinishController;
    dictionary->setAt("FINISH_CONTROLLER", made, m_controller);
    made->close();
    dictionary->close();
    return m_controller;
}

// The record is closed right after newIterator, so the iterator lives on past the open record. The
// returned unique_ptr deletes the iterator.
std::unique_ptr<AcDbBlockTableRecordIterator> FinishDrawing::iterator(const AcDbObjectId& space)
{
    AcDbBlockTableRecord* record = nullptr;
    acdbOpenObject(record, space.isNull() ? database.modelSpaceId() : space, AcDb::kForRead);
    AcDbBlockTableRecordIterator* made = nullptr;
    record->newIterator(made);
    record->close();
    return std::unique_ptr<AcDbBlockTableRecordIterator>(made);
}

// Uses EXPECT_ rather than ASSERT_ because the function returns a value. On failure the test keeps
// going, and the returned tag is whatever makeTagBT left in the CString, which is empty if it was
// never written.
std::string FinishDrawing::requestTag(const std::string& material, const std::string& krvNumber,
                                      bool withIterator)
{
    VLMRFinishController* finishes = nullptr;
    EXPECT_EQ(Acad::eOk, acdbOpenObject(finishes, controller(), AcDb::kForWrite));
    // When withIterator is false, a null iterator pointer reaches makeTagBT.
    std::unique_ptr<AcDbBlockTableRecordIterator> each = withIterator ? iterator() : nullptr;
    CString tag;
    EXPECT_EQ(Acad::eOk, finishes->makeTagBT(material.c_str(), krvNumber.c_str(), &tag, each.get()));
    finishes->close();
    return tag.GetString();
}

// The tag is requested before the wall exists, so the wall is not among the entities the iterator
// walks. The wall is placed at the origin in model space.
std::string FinishDrawing::placeWall(const std::string& material, const std::string& krvNumber)
{
    const std::string tag = requestTag(material, krvNumber);
    addWall(material, krvNumber, tag);
    return tag;
}

// Opens the controller for read, creating it first when absent, and reads the count through
// counterOf.
unsigned short FinishDrawing::counter(int material)
{
    VLMRFinishController* finishes = nullptr;
    acdbOpenObject(finishes, controller(), AcDb::kForRead);
    const unsigned short count = counterOf(*finishes, material);
    finishes->close();
    return count;
}

// A table with one getter per material in index order, so material selects the getter: 0 reads
// numPaint and 21 reads numOther. The getter's status is dropped, and count starts at 0.
unsigned short counterOf(const VLMRFinishController& controller, int material)
{
    using Getter = Acad::ErrorStatus (*)(const VLMRFinishController&, unsigned short&);
// Captureless lambdas convert to plain function pointers, which lets them sit in a static
// constexpr array.
#define COUNTER_GETTER(Name) [](const VLMRFinishController& c, unsigned short& n) { return c.num##Name(n); }
    static constexpr Getter kGetters[kMaterialCount] = {
        COUNTER_GETTER(Paint),
        COUNTER_GETTER(Door),
        COUNTER_GETTER(DoorFrame),
        COUNTER_GETTER(Coating),
        COUNTER_GETTER(Sealant),
        COUNTER_GETTER(CaulkSealant),
        COUNTER_GETTER(WoodFlooring),
        COUNTER_GETTER(Textile),
        COUNTER_GETTER(Metal),
        COUNTER_GETTER(Glass),
        COUNTER_GETTER(Brick),
        COUNTER_GETTER(Wood),
        COUNTER_GETTER(Stone),
        COUNTER_GETTER(Stucco),
        COUNTER_GETTER(Carpet),
        COUNTER_GETTER(Concrete),
        COUNTER_GETTER(Melamine),
        COUNTER_GETTER(PlasticLaminate),
        COUNTER_GETTER(FloorTile),
        COUNTER_GETTER(Tile),
        COUNTER_GETTER(WallCovering),
        COUNTER_GETTER(Other),
    };
#undef COUNTER_GETTER
    unsigned short count = 0;
    kGetters[material](controller, count);
    return count;
}

} // namespace trevalontest
