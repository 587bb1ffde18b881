/*
 * Checks the runtime class registry. It covers where host classes sit in the hierarchy, class
 * identity and casts, late linking of parents, and registering TestMarker through a
 * TestMarkerRegistration held for the test's scope. It also covers a conflicting class of the same
 * name, named services, the system registry's two dictionaries, and fixed error-status values.
 * Tests that add a class or service themselves delete it before returning, so later tests find the
 * registry as they did.
 */
#include "CadTestSupport.h"
#include "TestMarker.h"

#include "dbdict.h"
#include "dbents.h"
#include "dbpl.h"
#include "dbsymtb.h"
#include "rxdict.h"
#include "rxregsvc.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

namespace {

// Expected registration of one class: its parent's name and the name dxfName() reports.
struct Lineage {
    const char* className;
    const char* parentName;
    const char* dxfName;
};

// Lets gtest show a failing parameter by its class name.
void PrintTo(const Lineage& lineage, std::ostream* out) { *out << lineage.className; }

class HostClassLineage : public testing::TestWithParam<Lineage> {};

// The ASSERTs stop the test before a missing class or parent would be dereferenced.
TEST_P(HostClassLineage, IsRegisteredUnderItsParent)
{
    const AcRxClass* aClass = acrxFindClass(GetParam().className);
    ASSERT_NE(nullptr, aClass);
    ASSERT_NE(nullptr, aClass->myParent());
    EXPECT_STREQ(GetParam().parentName, aClass->myParent()->name());
    EXPECT_STREQ(GetParam().dxfName, aClass->dxfName());
    EXPECT_TRUE(aClass->isHostClass());
    EXPECT_TRUE(aClass->isDerivedFrom(AcRxObject::desc()));
}

// No name generator is passed, so gtest numbers these instances.
INSTANTIATE_TEST_SUITE_P(Host, HostClassLineage,
                         testing::Values(Lineage{"AcDbObject", "AcRxObject", ""},
                                         Lineage{"AcDbEntity", "AcDbObject", ""},
                                         Lineage{"AcDbCircle", "AcDbEntity", "CIRCLE"},
                                         Lineage{"AcDbPolyline", "AcDbEntity", "LWPOLYLINE"},
                                         Lineage{"AcDbDictionary", "AcDbObject", "DICTIONARY"},
                                         Lineage{"AcDbBlockTable", "AcDbSymbolTable", "TABLE"},
                                         Lineage{"AcDbBlockTableRecord", "AcDbSymbolTableRecord",
                                                 "BLOCK_RECORD"},
                                         Lineage{"AcRxService", "AcRxObject", ""}));

// cast returns the same pointer when the object is of that class or derived from it, and null for
// an unrelated class or a null argument.
TEST(RuntimeClass, CastAndKindFollowTheHierarchy)
{
    AcDbCircle circle;
    const AcRxObject* object = &circle;
    EXPECT_EQ(AcDbCircle::desc(), object->isA());
    EXPECT_TRUE(object->isKindOf(AcDbEntity::desc()));
    EXPECT_FALSE(object->isKindOf(AcDbPolyline::desc()));
    EXPECT_EQ(&circle, AcDbEntity::cast(object));
    EXPECT_EQ(nullptr, AcDbPolyline::cast(object));
    EXPECT_EQ(nullptr, AcDbEntity::cast(nullptr));
}

// The test requires array new of a runtime class to yield null instead of an array.
TEST(RuntimeClass, ArraysOfRuntimeClassesCannotBeAllocated)
{
    AcDbCircle* circles = new AcDbCircle[3];
    EXPECT_EQ(nullptr, circles);
}

// The child names a parent that is registered only afterwards, so its parent stays null until
// acrxBuildClassHierarchy links the two. The 23 and 9 are the DWG and maintenance versions, as
// RegisteredClassCreatesItsObjects reads them back.
TEST(RuntimeClass, ParentsLinkWhenTheHierarchyIsBuilt)
{
    AcRxClass* child = newAcRxClass("TestChildFirst", "TestParentLater", 23, 9, 0, nullptr, "", "Tests");
    AcRxClass* parent = newAcRxClass("TestParentLater", "AcDbObject", 23, 9, 0, nullptr, "", "Tests");
    EXPECT_EQ(nullptr, child->myParent());
    EXPECT_EQ(AcDbObject::desc(), parent->myParent());
    acrxBuildClassHierarchy();
    EXPECT_EQ(parent, child->myParent());
    EXPECT_TRUE(child->isDerivedFrom(AcDbObject::desc()));
    EXPECT_FALSE(child->isHostClass());

    // Deleting the parent takes it out of the class dictionary and unlinks it from the child.
    deleteAcRxClass(parent);
    EXPECT_EQ(nullptr, acrxFindClass("TestParentLater"));
    EXPECT_EQ(nullptr, child->myParent());
    deleteAcRxClass(child);
    EXPECT_EQ(nullptr, acrxFindClass("TestChildFirst"));
}

// create() must build a TestMarker, so cast on the result is non-null; unique_ptr deletes it.
TEST(RuntimeClass, RegisteredClassCreatesItsObjects)
{
    TestMarkerRegistration registration;
    const AcRxClass* aClass = acrxFindClass("TestMarker");
    ASSERT_EQ(TestMarker::desc(), aClass);
    EXPECT_STREQ("TESTMARKER", aClass->dxfName());
    EXPECT_STREQ("CadTests", aClass->appName());
    EXPECT_EQ(23, aClass->dwgVersion());
    EXPECT_EQ(9, aClass->maintenanceVersion());
    std::unique_ptr<AcRxObject> made(aClass->create());
    EXPECT_NE(nullptr, TestMarker::cast(made.get()));
}

// A second rxInit with the descriptor already registered must keep that same descriptor in the
// dictionary.
TEST(RuntimeClass, InitialisingTwiceWithTheSameDescriptorChangesNothing)
{
    TestMarkerRegistration registration;
    AcRxClass* first = TestMarker::desc();
    TestMarker::rxInit();
    EXPECT_EQ(first, TestMarker::desc());
    EXPECT_EQ(first, acrxFindClass("TestMarker"));
}

// A class from another app already holds the name TestMarker, so initialising a new descriptor
// under that name stops the host with "Class mismatch". ADD_FAILURE runs only if acrxInitClass
// returns. Deleting the other class frees the name for later tests.
TEST(RuntimeClass, AClassOfTheSameNameFromElsewhereStopsTheHost)
{
    cadtest::HostStopCatcher stops;
    AcRxClass* other = newAcRxClass("TestMarker", "AcDbObject", 23, 9, 0, nullptr, "OTHER", "Other");
    AcRxClass* descriptor = nullptr;
    try {
        acrxInitClass(descriptor, "TestMarker", "AcDbObject", 23, 9, 0, nullptr, "TESTMARKER", "CadTests");
        ADD_FAILURE() << "the host went on";
    } catch (const cadtest::HostStopped& stop) {
        EXPECT_STREQ("Class mismatch", stop.what());
    }
    deleteAcRxClass(other);
}

// Registering an existing name returns the object already in acrxServiceDictionary. remove hands
// the object back, and the caller deletes it.
TEST(RuntimeClass, ServicesAreFoundByName)
{
    EXPECT_FALSE(acrxServiceIsRegistered("TEST_SERVICE"));
    AcRxObject* service = acrxRegisterService("TEST_SERVICE");
    EXPECT_TRUE(acrxServiceIsRegistered("TEST_SERVICE"));
    EXPECT_EQ(service, acrxRegisterService("TEST_SERVICE"));
    EXPECT_EQ(service, acrxServiceDictionary->at("TEST_SERVICE"));
    EXPECT_NE(nullptr, AcRxService::cast(service));
    delete acrxServiceDictionary->remove("TEST_SERVICE");
    EXPECT_FALSE(acrxServiceIsRegistered("TEST_SERVICE"));
}

TEST(RuntimeClass, SystemRegistryHoldsBothDictionaries)
{
    EXPECT_EQ(acrxClassDictionary, acrxSysRegistry()->at("ClassDictionary"));
    EXPECT_EQ(acrxServiceDictionary, acrxSysRegistry()->at("ServiceDictionary"));
    EXPECT_EQ(AcDbCircle::desc(), acrxClassDictionary->at("AcDbCircle"));
}

// These values are fixed numbers, and acadErrorStatusText falls back to eUnknownStatus for a value
// with no name.
TEST(ErrorStatus, NamesTheFixedValues)
{
    EXPECT_EQ(4, Acad::eInvalidIndex);
    EXPECT_EQ(50, Acad::eInvalidDxfCode);
    EXPECT_EQ(301, Acad::eMakeMeProxy);
    EXPECT_STREQ("eMakeMeProxy", acadErrorStatusText(Acad::eMakeMeProxy));
    EXPECT_STREQ("eUnknownStatus", acadErrorStatusText(static_cast<Acad::ErrorStatus>(12345)));
}

} // namespace
