/*
 * Checks how the wall finish, the plan finish and the finish controller file themselves in DWG and
 * DXF. Helpers turn an object into a DXF item list or an in-memory DWG stream and read it back
 * into a fresh object. withVersion rewrites the class version group, so one list can stand for
 * every version. Older class versions read less, a version above the current one gives
 * eMakeMeProxy, and a group out of place or a missing subclass marker ends reading with a message
 * that names what was expected. The last tests save and reopen whole drawings, copy a wall and
 * undo an edit, and find the controller's counters again.
 */
#include "TrevalonTestSupport.h"

#include "dbdict.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using trevalontest::FinishDrawing;
using trevalontest::taken;

// ---- helpers ---------------------------------------------------------------

AcDbDxfItemList dxfOf(const AcDbObject& object)
{
    // The list holds the base classes' groups too, in order, so positions are found from a marker
    // rather than fixed.
    AcDbDxfListFiler filer;
    EXPECT_EQ(Acad::eOk, object.dxfOutFields(&filer));
    return filer.items();
}

std::size_t indexOf(const AcDbDxfItemList& items, int code, const std::string& text = {})
{
    // Empty text matches any item with the code.
    const auto found = std::find_if(items.begin(), items.end(), [&](const AcDbDxfItem& item) {
        return item.code == code && (text.empty() || item.text == text);
    });
    // On a miss the failure is recorded and items.size() is returned.
    EXPECT_NE(items.end(), found) << "group " << code << " " << text;
    return static_cast<std::size_t>(found - items.begin());
}

// The DXF groups of the object with its class version group (the 70 after
// the last subclass marker) set to version.
AcDbDxfItemList withVersion(AcDbDxfItemList items, Adesk::Int64 version)
{
    // Searching from the back finds the last subclass marker, and base() turns that into the
    // position just after it. Searching forward from there skips 70 groups written by base
    // classes, such as the polyline part of a plan finish.
    const auto marker = std::find_if(items.rbegin(), items.rend(), [](const AcDbDxfItem& item) {
                            return item.code == AcDb::kDxfSubclass;
                        }).base();
    const auto group = std::find_if(marker, items.end(), [](const AcDbDxfItem& item) { return item.code == 70; });
    EXPECT_NE(items.end(), group);
    // The list was taken by value, so only the returned copy is changed.
    group->integer = version;
    return items;
}

Acad::ErrorStatus readDxf(AcDbObject& object, const AcDbDxfItemList& items, std::string* message = nullptr)
{
    AcDbDxfListFiler filer(items);
    const Acad::ErrorStatus status = object.dxfInFields(&filer);
    // The filer's error text is copied out only when the caller asks for it.
    if (message != nullptr)
        *message = filer.errorMessage();
    return status;
}

Acad::ErrorStatus readDwg(AcDbObject& object, const std::vector<Adesk::UInt8>& written)
{
    AcDbDwgStreamFiler filer(written, AcDb::kFileFiler);
    return object.dwgInFields(&filer);
}

template <class T>
std::unique_ptr<T> dwgCopy(const T& original)
{
    // The same filer is written and then read back in memory; both steps are expected to succeed,
    // and the copy starts from a default object.
    AcDbDwgStreamFiler out;
    EXPECT_EQ(Acad::eOk, original.dwgOutFields(&out));
    auto copy = std::make_unique<T>();
    EXPECT_EQ(Acad::eOk, readDwg(*copy, out.data()));
    return copy;
}

template <class T>
std::unique_ptr<T> dxfCopy(const T& original)
{
    auto copy = std::make_unique<T>();
    EXPECT_EQ(Acad::eOk, readDxf(*copy, dxfOf(original)));
    return copy;
}

std::string wallTexts(const VLMRWallFinish& wall)
{
    char* text = nullptr;
    std::string all;
    wall.tag(text);
    all += taken(text) + "|";
    wall.material(text);
    all += taken(text) + "|";
    wall.descrip(text);
    all += taken(text) + "|";
    wall.krvNumber(text);
    return all + taken(text);
}

std::string planTexts(const VLMRPlanFinish& plan)
{
    std::string all;
    for (int slot = 1; slot <= 5; ++slot) {
        char* text = nullptr;
        plan.getTagNum(slot, text);
        all += taken(text) + ",";
        plan.getMaterialNum(slot, text);
        all += taken(text) + ",";
        plan.getColorNum(slot, text);
        all += taken(text) + ",";
        plan.getDescNum(slot, text);
        all += taken(text) + ";";
    }
    return all;
}

std::vector<unsigned short> countersOf(const VLMRFinishController& controller)
{
    std::vector<unsigned short> counts;
    for (int material = 0; material < kMaterialCount; ++material)
        counts.push_back(trevalontest::counterOf(controller, material));
    return counts;
}

std::unique_ptr<VLMRWallFinish> sampleWall()
{
    auto wall = std::make_unique<VLMRWallFinish>();
    wall->setTag("Pt3");
    wall->setMaterial("Paint");
    wall->setDescrip("North wall\r\nDate Specified: 01/02/03 \r\n");
    wall->setKrvNumber("ABCD-EFGH-JKLM");
    wall->setCenter(AcGePoint3d(5, 6, 7));
    wall->setRadius(2.0);
    wall->setNormal(AcGeVector3d(0, 1, 0));
    return wall;
}

void fillPlan(VLMRPlanFinish& plan)
{
    using Setter = Acad::ErrorStatus (*)(VLMRPlanFinish&, const char*);
// The macro pastes kind and slot into a setter name, and the captureless lambda converts to
// Setter.
#define PLAN_SETTER(Kind, slot) [](VLMRPlanFinish& p, const char* t) { return p.set##Kind##slot(t); }
    const Setter setters[20] = {
        PLAN_SETTER(Tag, 1), PLAN_SETTER(Tag, 2), PLAN_SETTER(Tag, 3), PLAN_SETTER(Tag, 4), PLAN_SETTER(Tag, 5),
        PLAN_SETTER(Material, 1), PLAN_SETTER(Material, 2), PLAN_SETTER(Material, 3), PLAN_SETTER(Material, 4), PLAN_SETTER(Material, 5),
        PLAN_SETTER(KrvColor, 1), PLAN_SETTER(KrvColor, 2), PLAN_SETTER(KrvColor, 3), PLAN_SETTER(KrvColor, 4), PLAN_SETTER(KrvColor, 5),
        PLAN_SETTER(Desc, 1), PLAN_SETTER(Desc, 2), PLAN_SETTER(Desc, 3), PLAN_SETTER(Desc, 4), PLAN_SETTER(Desc, 5),
    };
#undef PLAN_SETTER
    for (int i = 0; i < 20; ++i)
        setters[i](plan, ("text" + std::to_string(i)).c_str());
    // This moves vertex 0 from (1,2) to (11,22), which the round trips check.
    plan.setCentre(AcGePoint3d(10, 20, 0));
}

// ---- controller --------------------------------------------------------------

TEST(ControllerFiling, RoundTripsInBothFormats)
{
    // 65535 is the largest unsigned short and 32768 is above the signed 16-bit range, so both
    // formats must keep the counters unsigned.
    VLMRFinishController controller;
    controller.setNumPaint(65535);
    controller.setNumDoor(32768);
    controller.setNumOther(7);
    controller.setNumWallCovering(12);
    const std::vector<unsigned short> expected = countersOf(controller);
    EXPECT_EQ(65535, expected[0]);
    EXPECT_EQ(countersOf(*dwgCopy(controller)), expected);
    EXPECT_EQ(countersOf(*dxfCopy(controller)), expected);
}

TEST(ControllerFiling, DxfGroupsFollowTheirCodes)
{
    VLMRFinishController controller;
    controller.setNumPaint(1);
    controller.setNumOther(2);
    controller.setNumWoodFlooring(3);
    // After the marker come the version (70, holding 1) and 22 counter groups, 23 items in all, so
    // the list ends at marker + 24. The code order is not the setter names' order: 170 holds
    // Other, 171 WoodFlooring, and the last group, 276, holds Paint.
    const AcDbDxfItemList items = dxfOf(controller);
    const std::size_t marker = indexOf(items, 100, "VLMRFinishController");
    ASSERT_EQ(marker + 24, items.size());
    EXPECT_EQ(70, items[marker + 1].code);
    EXPECT_EQ(1, items[marker + 1].integer);
    const int codes[22] = {170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180,
                           181, 182, 183, 184, 270, 271, 272, 273, 274, 275, 276};
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(codes[i], items[marker + 2 + static_cast<std::size_t>(i)].code);
    EXPECT_EQ(2, items[marker + 2].integer);
    EXPECT_EQ(3, items[marker + 3].integer);
    EXPECT_EQ(1, items.back().integer);
}

// The version to write, the status reading should return, and whether the counters should be read.
struct VersionCase {
    Adesk::UInt16 version;
    Acad::ErrorStatus status;
    bool fieldsRead;
};

void PrintTo(const VersionCase& version, std::ostream* out) { *out << "version " << version.version; }

class ControllerDwgVersions : public testing::TestWithParam<VersionCase> {};

TEST_P(ControllerDwgVersions, DecideWhatIsRead)
{
    // The stream is built by hand: the base object's fields, the version word, then 22 counters,
    // each holding its position. In DWG, Paint is 1st, WallCovering 7th, WoodFlooring 21st and
    // Other 22nd, unlike the DXF order.
    AcDbDwgStreamFiler written;
    AcDbObject().dwgOutFields(&written);
    written.writeUInt16(GetParam().version);
    for (Adesk::UInt16 position = 1; position <= 22; ++position)
        written.writeUInt16(position);
    VLMRFinishController controller;
    EXPECT_EQ(GetParam().status, readDwg(controller, written.data()));
    unsigned short paint = 0, wallCovering = 0, woodFlooring = 0, other = 0;
    controller.numPaint(paint);
    controller.numWallCovering(wallCovering);
    controller.numWoodFlooring(woodFlooring);
    controller.numOther(other);
    EXPECT_EQ(GetParam().fieldsRead ? 1 : 0, paint);
    EXPECT_EQ(GetParam().fieldsRead ? 7 : 0, wallCovering);
    EXPECT_EQ(GetParam().fieldsRead ? 21 : 0, woodFlooring);
    EXPECT_EQ(GetParam().fieldsRead ? 22 : 0, other);
}

// In DWG, version 0 returns eOk but reads no counters, 1 reads them, and 2 is left to a proxy.
INSTANTIATE_TEST_SUITE_P(Versions, ControllerDwgVersions,
                         testing::Values(VersionCase{0, Acad::eOk, false}, VersionCase{1, Acad::eOk, true},
                                         VersionCase{2, Acad::eMakeMeProxy, false}));

class ControllerDxfVersions : public testing::TestWithParam<VersionCase> {};

TEST_P(ControllerDxfVersions, DecideWhatIsRead)
{
    VLMRFinishController written;
    written.setNumTile(5);
    VLMRFinishController controller;
    EXPECT_EQ(GetParam().status, readDxf(controller, withVersion(dxfOf(written), GetParam().version)));
    unsigned short tile = 0;
    controller.numTile(tile);
    EXPECT_EQ(GetParam().fieldsRead ? 5 : 0, tile);
}

// In DXF, version 0 still reads the counters; only version 2 is refused.
INSTANTIATE_TEST_SUITE_P(Versions, ControllerDxfVersions,
                         testing::Values(VersionCase{0, Acad::eOk, true}, VersionCase{1, Acad::eOk, true},
                                         VersionCase{2, Acad::eMakeMeProxy, false}));

TEST(ControllerFiling, DxfGroupOutOfPlaceStopsTheReading)
{
    VLMRFinishController written;
    written.setNumOther(4);
    written.setNumWoodFlooring(5);
    written.setNumTextile(6);
    AcDbDxfItemList items = dxfOf(written);
    // With 171 and 172 swapped, reading takes 170, so Other becomes 4. It then finds 172 where 171
    // belongs and stops. The out-of-place item is put back, so the next read from the filer gives
    // 172, and WoodFlooring is never set.
    std::swap(items[indexOf(items, 171)], items[indexOf(items, 172)]);
    VLMRFinishController controller;
    AcDbDxfListFiler filer(items);
    EXPECT_EQ(Acad::eInvalidDxfCode, controller.dxfInFields(&filer));
    EXPECT_EQ("nError: expected group code 171", filer.errorMessage());
    AcDbDxfItem next;
    filer.readItem(next);
    EXPECT_EQ(172, next.code);
    unsigned short other = 0, woodFlooring = 0;
    controller.numOther(other);
    controller.numWoodFlooring(woodFlooring);
    EXPECT_EQ(4, other);
    EXPECT_EQ(0, woodFlooring);
}

TEST(ControllerFiling, MissingVersionGroupIsNamed)
{
    AcDbDxfItemList items = dxfOf(VLMRFinishController());
    // Erases the first 70 in the list, the controller's version group.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(indexOf(items, 70)));
    VLMRFinishController controller;
    std::string message;
    EXPECT_EQ(Acad::eInvalidDxfCode, readDxf(controller, items, &message));
    EXPECT_EQ("nError: expected object version group code 70", message);
}

// ---- surface finish ----------------------------------------------------------

TEST(WallFiling, TextsAndPlaceRoundTripInBothFormats)
{
    const auto wall = sampleWall();
    // Both copies must keep all four texts and the centre, radius and normal. The colour index
    // reads as 3 after reading.
    for (const auto& copy : {dwgCopy(*wall), dxfCopy(*wall)}) {
        EXPECT_EQ(wallTexts(*wall), wallTexts(*copy));
        EXPECT_EQ(AcGePoint3d(5, 6, 7), copy->center());
        EXPECT_DOUBLE_EQ(2.0, copy->radius());
        EXPECT_EQ(AcGeVector3d(0, 1, 0), copy->normal());
        EXPECT_EQ(3, copy->colorIndex());
    }
}

TEST(WallFiling, DxfGroupsCarryEachText)
{
    const AcDbDxfItemList items = dxfOf(*sampleWall());
    const std::size_t marker = indexOf(items, 100, "VLMRWallFinish");
    // The wall's marker follows AcDbEntity's, and no AcDbCircle marker appears, so the circle's
    // data is written by the wall itself. After the marker come version 2, the texts in groups 300
    // to 303, then centre 10, radius 40 and normal 210.
    EXPECT_LT(indexOf(items, 100, "AcDbEntity"), marker);
    EXPECT_TRUE(std::none_of(items.begin(), items.end(),
                             [](const AcDbDxfItem& item) { return item.text == "AcDbCircle"; }));
    const int codes[] = {70, 300, 301, 302, 303, 10, 40, 210};
    for (std::size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(codes[i], items[marker + 1 + i].code);
    EXPECT_EQ(2, items[marker + 1].integer);
    EXPECT_EQ("Paint", items[indexOf(items, 303)].text);
    EXPECT_EQ("ABCD-EFGH-JKLM", items[indexOf(items, 302)].text);
}

// The DWG data of a surface finish in the layout of a given class version.
std::vector<Adesk::UInt8> wallDwg(Adesk::UInt16 version)
{
    // The base entity's fields, the version word, the four texts in tag, material, description and
    // KRV order, then centre, radius and normal. The description here has no second line, unlike
    // sampleWall's.
    AcDbDwgStreamFiler written;
    AcDbEntity().dwgOutFields(&written);
    written.writeUInt16(version);
    for (const char* text : {"Pt3", "Paint", "North wall", "ABCD-EFGH-JKLM"})
        written.writeString(text);
    written.writePoint3d(AcGePoint3d(5, 6, 7));
    written.writeDouble(2.0);
    written.writeVector3d(AcGeVector3d(0, 1, 0));
    return written.data();
}

struct WallVersionCase {
    Adesk::UInt16 version;
    Acad::ErrorStatus status;
    const char* texts;
    bool placed;
};

void PrintTo(const WallVersionCase& version, std::ostream* out) { *out << "version " << version.version; }

class WallVersions : public testing::TestWithParam<WallVersionCase> {};

TEST_P(WallVersions, DecideWhatIsReadInDwg)
{
    VLMRWallFinish wall;
    EXPECT_EQ(GetParam().status, readDwg(wall, wallDwg(GetParam().version)));
    EXPECT_EQ(GetParam().texts, wallTexts(wall));
    EXPECT_EQ(GetParam().placed ? AcGePoint3d(5, 6, 7) : AcGePoint3d::kOrigin, wall.center());
}

// Version 0 reads nothing, 1 reads the texts but leaves the centre at the origin, 2 reads
// everything, and 3 gives eMakeMeProxy with nothing read.
INSTANTIATE_TEST_SUITE_P(Versions, WallVersions,
                         testing::Values(WallVersionCase{0, Acad::eOk, "|||", false},
                                         WallVersionCase{1, Acad::eOk, "Pt3|Paint|North wall|ABCD-EFGH-JKLM", false},
                                         WallVersionCase{2, Acad::eOk, "Pt3|Paint|North wall|ABCD-EFGH-JKLM", true},
                                         WallVersionCase{3, Acad::eMakeMeProxy, "|||", false}));

class WallDxfVersions : public testing::TestWithParam<WallVersionCase> {};

TEST_P(WallDxfVersions, DecideWhatIsRead)
{
    AcDbDxfItemList items = withVersion(dxfOf(*sampleWall()), GetParam().version);
    // Versions before 2 have no place groups, so the list is cut at the centre group 10. Unlike
    // DWG, version 0 still reads the texts.
    if (GetParam().version < 2)
        items.resize(indexOf(items, 10));
    VLMRWallFinish wall;
    EXPECT_EQ(GetParam().status, readDxf(wall, items));
    EXPECT_EQ(GetParam().texts, wallTexts(wall));
    EXPECT_EQ(GetParam().placed ? AcGePoint3d(5, 6, 7) : AcGePoint3d::kOrigin, wall.center());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, WallDxfVersions,
    testing::Values(
        WallVersionCase{0, Acad::eOk, "Pt3|Paint|North wall\r\nDate Specified: 01/02/03 \r\n|ABCD-EFGH-JKLM", false},
        WallVersionCase{1, Acad::eOk, "Pt3|Paint|North wall\r\nDate Specified: 01/02/03 \r\n|ABCD-EFGH-JKLM", false},
        WallVersionCase{2, Acad::eOk, "Pt3|Paint|North wall\r\nDate Specified: 01/02/03 \r\n|ABCD-EFGH-JKLM", true},
        WallVersionCase{3, Acad::eMakeMeProxy, "|||", false}));

TEST(WallFiling, DxfGroupOutOfPlaceStopsTheReading)
{
    AcDbDxfItemList items = dxfOf(*sampleWall());
    // With the first two text groups swapped, reading stops at the first text and keeps none.
    std::swap(items[indexOf(items, 300)], items[indexOf(items, 301)]);
    VLMRWallFinish wall;
    std::string message;
    EXPECT_EQ(Acad::eInvalidDxfCode, readDxf(wall, items, &message));
    EXPECT_EQ("nError: expected group code 300", message);
    EXPECT_EQ("|||", wallTexts(wall));

    items = dxfOf(*sampleWall());
    // Without the radius, the texts are already read and kept, and reading stops at group 40.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(indexOf(items, 40)));
    VLMRWallFinish unplaced;
    EXPECT_EQ(Acad::eInvalidDxfCode, readDxf(unplaced, items, &message));
    EXPECT_EQ("nError: expected group code 40", message);
    EXPECT_EQ(wallTexts(*sampleWall()), wallTexts(unplaced));
}

// ---- plan finish -------------------------------------------------------------

TEST(PlanFiling, TextsAndOutlineRoundTripInBothFormats)
{
    VLMRPlanFinish plan;
    fillPlan(plan);
    // Both copies must give the same twenty texts and a closed 15-vertex outline whose vertex 0 is
    // still at (11,22).
    for (const auto& copy : {dwgCopy(plan), dxfCopy(plan)}) {
        EXPECT_EQ(planTexts(plan), planTexts(*copy));
        ASSERT_EQ(15u, copy->numVerts());
        AcGePoint2d point;
        copy->getPointAt(0, point);
        EXPECT_EQ(AcGePoint2d(11, 22), point);
        EXPECT_TRUE(copy->isClosed());
    }
}

TEST(PlanFiling, DwgTextsAreInSlotOrderPerKind)
{
    VLMRPlanFinish plan;
    fillPlan(plan);
    AcDbDwgStreamFiler written;
    plan.dwgOutFields(&written);
    // The polyline's own fields are read with a plain AcDbPolyline. What follows is the plan's
    // version word, 1, then the twenty texts in setter-table order, ending exactly at the end of
    // the stream.
    AcDbDwgStreamFiler read(written.data(), AcDb::kFileFiler);
    AcDbPolyline base;
    base.dwgInFields(&read);
    Adesk::UInt16 version = 0;
    read.readUInt16(&version);
    EXPECT_EQ(1, version);
    for (int i = 0; i < 20; ++i) {
        std::string text;
        read.readString(&text);
        EXPECT_EQ("text" + std::to_string(i), text);
    }
    EXPECT_TRUE(read.atEnd());
}

class PlanDwgVersions : public testing::TestWithParam<VersionCase> {};

TEST_P(PlanDwgVersions, DecideWhatIsRead)
{
    VLMRPlanFinish filled;
    fillPlan(filled);
    AcDbDwgStreamFiler written;
    // The qualified call writes only the polyline part, so the version and texts after it come
    // from this test.
    filled.AcDbPolyline::dwgOutFields(&written);
    written.writeUInt16(GetParam().version);
    for (int i = 0; i < 20; ++i)
        written.writeString("text" + std::to_string(i));
    VLMRPlanFinish plan;
    EXPECT_EQ(GetParam().status, readDwg(plan, written.data()));
    // A new plan's texts are the expected result when nothing should be read.
    EXPECT_EQ(GetParam().fieldsRead ? planTexts(filled) : planTexts(VLMRPlanFinish()), planTexts(plan));
}

INSTANTIATE_TEST_SUITE_P(Versions, PlanDwgVersions,
                         testing::Values(VersionCase{0, Acad::eOk, false}, VersionCase{1, Acad::eOk, true},
                                         VersionCase{2, Acad::eMakeMeProxy, false}));

class PlanDxfVersions : public testing::TestWithParam<VersionCase> {};

TEST_P(PlanDxfVersions, DecideWhatIsRead)
{
    VLMRPlanFinish filled;
    fillPlan(filled);
    VLMRPlanFinish plan;
    EXPECT_EQ(GetParam().status, readDxf(plan, withVersion(dxfOf(filled), GetParam().version)));
    EXPECT_EQ(GetParam().fieldsRead ? planTexts(filled) : planTexts(VLMRPlanFinish()), planTexts(plan));
}

INSTANTIATE_TEST_SUITE_P(Versions, PlanDxfVersions,
                         testing::Values(VersionCase{0, Acad::eOk, true}, VersionCase{1, Acad::eOk, true},
                                         VersionCase{2, Acad::eMakeMeProxy, false}));

TEST(PlanFiling, MissingDescriptionStopsAfterTheOtherTexts)
{
    VLMRPlanFinish filled;
    fillPlan(filled);
    AcDbDxfItemList items = dxfOf(filled);
    // Dropping the last item, desc5's group, makes reading stop after desc4. desc4 keeps "text18",
    // tag1 keeps "text0", and desc5 stays empty.
    items.pop_back();
    VLMRPlanFinish plan;
    std::string message;
    EXPECT_EQ(Acad::eInvalidDxfCode, readDxf(plan, items, &message));
    EXPECT_EQ("nError: expected group code 4", message);
    char* text = nullptr;
    plan.desc4(text);
    EXPECT_EQ("text18", taken(text));
    plan.desc5(text);
    EXPECT_EQ("", taken(text));
    plan.tag1(text);
    EXPECT_EQ("text0", taken(text));
}

// ---- records that lost their subclass marker ---------------------------------

struct MarkerCase {
    // make is called twice: once for the object whose groups are written, and once for a fresh
    // object to read them into.
    const char* subclass;
    std::function<std::unique_ptr<AcDbObject>()> make;
};

void PrintTo(const MarkerCase& marker, std::ostream* out) { *out << marker.subclass; }

class MissingMarker : public testing::TestWithParam<MarkerCase> {};

TEST_P(MissingMarker, RefusesTheRecordNamingTheMarker)
{
    // Removing just the class's own marker makes dxfInFields return eBadDxfSequence with a message
    // that names that marker.
    AcDbDxfItemList items = dxfOf(*GetParam().make());
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(indexOf(items, 100, GetParam().subclass)));
    std::string message;
    EXPECT_EQ(Acad::eBadDxfSequence, readDxf(*GetParam().make(), items, &message));
    EXPECT_EQ(std::string("expected subclass marker ") + GetParam().subclass, message);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, MissingMarker,
    testing::Values(MarkerCase{"VLMRWallFinish", [] { return std::unique_ptr<AcDbObject>(sampleWall()); }},
                    MarkerCase{"VLMRPlanFinish",
                               [] {
                                   auto plan = std::make_unique<VLMRPlanFinish>();
                                   fillPlan(*plan);
                                   return std::unique_ptr<AcDbObject>(std::move(plan));
                               }},
                    MarkerCase{"VLMRFinishController",
                               [] {
                                   auto controller = std::make_unique<VLMRFinishController>();
                                   controller->setNumPaint(3);
                                   return std::unique_ptr<AcDbObject>(std::move(controller));
                               }}));

TEST(MissingMarker, ADrawingWithSuchARecordDoesNotOpen)
{
    // The whole file path: write a drawing with one wall as DXF, remove the wall's marker line
    // pair, and reopen.
    FinishDrawing drawing;
    drawing.addWall("Paint", "ABCD-EFGH-JKLM", "Pt1", AcGePoint3d(12, 34, 0));
    cadtest::TempFolder folder;
    const std::string file = folder.file("finishes.dxf");
    ASSERT_EQ(Acad::eOk, drawing.database.dxfOut(file.c_str()));
    // The file without the group pair "100" / "VLMRWallFinish".
    std::vector<std::string> lines;
    // Each pass adds an empty line before getline fills it, so the failing read at the end leaves
    // one extra empty entry, which pop_back removes.
    for (std::ifstream in(file); std::getline(in, lines.emplace_back());) {
    }
    lines.pop_back();
    // DXF puts each group code and its value on consecutive lines, so the marker is a "100" line
    // followed by the class name.
    const auto marker = std::adjacent_find(lines.begin(), lines.end(), [](const auto& code, const auto& value) {
        return code == "100" && value == "VLMRWallFinish";
    });
    ASSERT_NE(lines.end(), marker);
    lines.erase(marker, marker + 2);
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& line : lines)
        out << line << '\n';
    out.close();

    // The database is made without default contents, ready for dxfIn to fill it.
    AcDbDatabase reopened(false);
    EXPECT_EQ(Acad::eBadDxfSequence, reopened.dxfIn(file.c_str()));
    // The file error text must carry the same marker message that dxfInFields gives for a single
    // object.
    EXPECT_NE(std::string::npos, reopened.fileErrorText().find("expected subclass marker VLMRWallFinish"))
        << reopened.fileErrorText();
}

// ---- a surface finish keeps its place ----------------------------------------

class WallPlace : public testing::Test {
protected:
    // Opens the wall for read and closes it again before returning, so later opens for write are
    // not blocked.
    AcGePoint3d centreOf(const AcDbObjectId& id)
    {
        VLMRWallFinish* wall = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(wall, id, AcDb::kForRead));
        const AcGePoint3d centre = wall->center();
        wall->close();
        return centre;
    }

    FinishDrawing drawing;
    cadtest::TempFolder folder;
};

TEST_F(WallPlace, SurvivesSavingAndOpeningInBothFormats)
{
    const AcDbObjectId id = drawing.addWall("Paint", "ABCD-EFGH-JKLM", "Pt1", AcGePoint3d(12, 34, 0));
    // The first pass saves DWG and the second DXF, each into its own file, and the wall is found
    // again in the reopened database by its handle. Its description is empty because addWall sets
    // none.
    for (const bool dxf : {false, true}) {
        const std::string file = folder.file(dxf ? "walls.dxf" : "walls.dwg");
        ASSERT_EQ(Acad::eOk, dxf ? drawing.database.dxfOut(file.c_str()) : drawing.database.saveAs(file.c_str()));
        AcDbDatabase reopened(false);
        ASSERT_EQ(Acad::eOk, dxf ? reopened.dxfIn(file.c_str()) : reopened.readDwgFile(file.c_str()))
            << reopened.fileErrorText();
        AcDbObjectId copy;
        reopened.getAcDbObjectId(copy, false, id.handle());
        VLMRWallFinish* wall = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(wall, copy, AcDb::kForRead));
        EXPECT_EQ(AcGePoint3d(12, 34, 0), wall->center());
        EXPECT_EQ("Pt1|Paint||ABCD-EFGH-JKLM", wallTexts(*wall));
        wall->close();
    }
}

TEST_F(WallPlace, SurvivesCopyingAndUndo)
{
    const AcDbObjectId id = drawing.addWall("Paint", "ABCD-EFGH-JKLM", "Pt1", AcGePoint3d(12, 34, 0));
    VLMRWallFinish* wall = nullptr;
    acdbOpenObject(wall, id, AcDb::kForRead);
    // The clone is outside the database, and the unique_ptr deletes it.
    std::unique_ptr<VLMRWallFinish> copy(VLMRWallFinish::cast(wall->clone()));
    wall->close();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(AcGePoint3d(12, 34, 0), copy->center());

    // The tag and centre changes fall in one undo group, so a single undo puts the centre back at
    // (12,34,0).
    drawing.database.beginUndoGroup();
    acdbOpenObject(wall, id, AcDb::kForWrite);
    wall->setTag("Pt9");
    wall->setCenter(AcGePoint3d(1, 1, 0));
    wall->close();
    drawing.database.endUndoGroup();
    ASSERT_EQ(Acad::eOk, drawing.database.undo());
    EXPECT_EQ(AcGePoint3d(12, 34, 0), centreOf(id));
}

TEST_F(WallPlace, DrawingsWithFinishesOpenWhole)
{
    // Two walls are placed with different materials, and a plan fills slot 3. After reopening, the
    // controller must be under FINISH_CONTROLLER in the control dictionary, with a next suffix of
    // 2 for both Paint and Door.
    drawing.placeWall("Paint", "ABCD-EFGH-JKLM");
    drawing.placeWall("Door", "ABCD-EFGH-JKLM");
    std::array<trevalontest::SlotTexts, 5> slots{};
    slots[2] = {"Pt1", "Paint", "ABCD-EFGH-JKLM", "Corridor"};
    drawing.addPlan(slots);
    for (const bool dxf : {false, true}) {
        const std::string file = folder.file(dxf ? "finishes.dxf" : "finishes.dwg");
        ASSERT_EQ(Acad::eOk, dxf ? drawing.database.dxfOut(file.c_str()) : drawing.database.saveAs(file.c_str()));
        AcDbDatabase reopened(false);
        ASSERT_EQ(Acad::eOk, dxf ? reopened.dxfIn(file.c_str()) : reopened.readDwgFile(file.c_str()))
            << reopened.fileErrorText();
        AcDbDictionary* named = nullptr;
        reopened.getNamedObjectsDictionary(named, AcDb::kForRead);
        AcDbObject* entry = nullptr;
        ASSERT_EQ(Acad::eOk, named->getAt("VLMR_FINISH_CONTROL_DICTIONARY", entry, AcDb::kForRead));
        // Only the named-objects dictionary is closed here; the entry it returned stays open
        // through its own pointer until it is closed below.
        named->close();
        auto* dictionary = AcDbDictionary::cast(entry);
        ASSERT_NE(nullptr, dictionary);
        AcDbObject* found = nullptr;
        ASSERT_EQ(Acad::eOk, dictionary->getAt("FINISH_CONTROLLER", found, AcDb::kForWrite));
        dictionary->close();
        auto* controller = VLMRFinishController::cast(found);
        ASSERT_NE(nullptr, controller);
        EXPECT_EQ(2, controller->getNextSuffix("Paint"));
        EXPECT_EQ(2, controller->getNextSuffix("Door"));
        controller->close();
    }
}

} // namespace
