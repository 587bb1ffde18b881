/*
 * Tests the drawing object model: shallow and deep cloning of entities, and undo of changes,
 * appends, erases and dictionary entries. The Drawing fixture owns one database and offers helpers
 * that append a circle, read a circle's radius and count the entities of a block. Every object
 * opened with acdbOpenObject is closed before undo is asked for, and one test shows that undo is
 * refused while an object is still open.
 */
#include "CadTestSupport.h"
#include "TestMarker.h"

#include "dbdict.h"
#include "dbents.h"
#include "dbpl.h"
#include "dbsymtb.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Drawing : public testing::Test {
protected:
    // A null space means model space. Each circle has its centre at (1,2,3) and its normal along
    // the Z axis. After it is appended, the block owns the circle, so it is closed, not deleted.
    AcDbObjectId addCircle(double radius, const AcDbObjectId& space = AcDbObjectId())
    {
        AcDbBlockTableRecord* record = nullptr;
        acdbOpenObject(record, space.isNull() ? database.modelSpaceId() : space, AcDb::kForWrite);
        AcDbObjectId id;
        auto* circle = new AcDbCircle(AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis, radius);
        record->appendAcDbEntity(id, circle);
        circle->close();
        record->close();
        return id;
    }

    // Opens with the erased flag set, so an erased circle can still be read; -1 marks an id that
    // cannot be opened as a circle.
    double radiusOf(const AcDbObjectId& id)
    {
        AcDbCircle* circle = nullptr;
        if (acdbOpenObject(circle, id, AcDb::kForRead, true) != Acad::eOk)
            return -1.0;
        const double radius = circle->radius();
        circle->close();
        return radius;
    }

    // The block is closed right after the iterator is made, and counting then goes through the
    // iterator alone. Erased entities are not counted.
    std::size_t liveEntities(const AcDbObjectId& space)
    {
        AcDbBlockTableRecord* record = nullptr;
        acdbOpenObject(record, space, AcDb::kForRead);
        AcDbBlockTableRecordIterator* made = nullptr;
        record->newIterator(made);
        record->close();
        std::size_t count = 0;
        for (std::unique_ptr<AcDbBlockTableRecordIterator> each(made); !each->done(); each->step())
            ++count;
        return count;
    }

    AcDbDatabase database;
};

TEST_F(Drawing, CloneIsAnEqualObjectOutsideTheDatabase)
{
    const AcDbObjectId id = addCircle(4.0);
    AcDbCircle* original = nullptr;
    acdbOpenObject(original, id, AcDb::kForRead);
    // The clone belongs to the caller, with a null id but the original's owner id. Changing it
    // leaves the circle in the database at radius 4.
    std::unique_ptr<AcDbCircle> copy(AcDbCircle::cast(original->clone()));
    original->close();
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->objectId().isNull());
    EXPECT_EQ(database.modelSpaceId(), copy->ownerId());
    EXPECT_EQ(AcGePoint3d(1, 2, 3), copy->center());
    EXPECT_DOUBLE_EQ(4.0, copy->radius());
    copy->setRadius(9.0);
    EXPECT_DOUBLE_EQ(4.0, radiusOf(id));
}

TEST_F(Drawing, PolylineCloneKeepsEveryVertex)
{
    // The polyline is never added to a database. Vertex 0 gets bulge 0.25 and widths 1 and 2,
    // while vertex 1 keeps the defaults; the values are stored as given, so exact comparisons
    // hold.
    AcDbPolyline polyline;
    polyline.addVertexAt(0, AcGePoint2d(0, 0), 0.25, 1, 2);
    polyline.addVertexAt(1, AcGePoint2d(5, 1));
    polyline.setClosed(true);
    std::unique_ptr<AcDbPolyline> copy(AcDbPolyline::cast(polyline.clone()));
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(2u, copy->numVerts());
    double bulge = 0, start = 0, end = 0;
    copy->getBulgeAt(0, bulge);
    copy->getWidthsAt(0, start, end);
    EXPECT_EQ(0.25, bulge);
    EXPECT_EQ(1.0, start);
    EXPECT_EQ(2.0, end);
    EXPECT_TRUE(copy->isClosed());
}

TEST_F(Drawing, DeepCloneCopiesEntitiesIntoABlock)
{
    const AcDbObjectId first = addCircle(1.0);
    const AcDbObjectId second = addCircle(2.0);
    AcDbIdMapping map;
    AcDbObjectIdArray ids;
    ids.append(first).append(second);
    // Copies both circles into paper space. The map holds one entry per copied object, from the
    // source id to the copy's id.
    ASSERT_EQ(Acad::eOk, database.deepCloneObjects(ids, database.paperSpaceId(), map));
    AcDbObjectId copy;
    ASSERT_TRUE(map.compute(second, copy));
    EXPECT_NE(second, copy);
    EXPECT_DOUBLE_EQ(2.0, radiusOf(copy));
    EXPECT_EQ(2u, liveEntities(database.paperSpaceId()));
    EXPECT_EQ(2, map.numEntries());
}

TEST_F(Drawing, UndoRestoresTheStateBeforeAChange)
{
    const AcDbObjectId id = addCircle(1.0);
    // Two separate opens inside one group are undone by a single undo, which restores both the
    // radius and the centre.
    database.beginUndoGroup();
    AcDbCircle* circle = nullptr;
    acdbOpenObject(circle, id, AcDb::kForWrite);
    circle->setRadius(5.0);
    circle->setCenter(AcGePoint3d(9, 9, 9));
    circle->close();
    acdbOpenObject(circle, id, AcDb::kForWrite);
    circle->setRadius(6.0);
    circle->close();
    database.endUndoGroup();
    ASSERT_TRUE(database.hasUndo());
    EXPECT_EQ(Acad::eOk, database.undo());
    acdbOpenObject(circle, id, AcDb::kForRead);
    EXPECT_DOUBLE_EQ(1.0, circle->radius());
    EXPECT_EQ(AcGePoint3d(1, 2, 3), circle->center());
    circle->close();
}

TEST_F(Drawing, UndoOfAnAppendErasesTheEntity)
{
    // The append falls inside the group, so undoing it leaves the id erased.
    database.beginUndoGroup();
    const AcDbObjectId id = addCircle(1.0);
    database.endUndoGroup();
    EXPECT_EQ(1u, liveEntities(database.modelSpaceId()));
    EXPECT_EQ(Acad::eOk, database.undo());
    EXPECT_TRUE(id.isErased());
    EXPECT_EQ(0u, liveEntities(database.modelSpaceId()));
}

TEST_F(Drawing, UndoOfAnEraseBringsTheEntityBack)
{
    // The erase is not in an explicit group, yet one undo still brings the entity back.
    const AcDbObjectId id = addCircle(1.0);
    AcDbObject* object = nullptr;
    acdbOpenObject(object, id, AcDb::kForWrite);
    object->erase();
    object->close();
    EXPECT_EQ(0u, liveEntities(database.modelSpaceId()));
    EXPECT_EQ(Acad::eOk, database.undo());
    EXPECT_EQ(1u, liveEntities(database.modelSpaceId()));
}

TEST_F(Drawing, UndoWaitsUntilTheObjectsAreClosed)
{
    const AcDbObjectId id = addCircle(1.0);
    AcDbCircle* circle = nullptr;
    acdbOpenObject(circle, id, AcDb::kForWrite);
    circle->setRadius(3.0);
    // Undo is refused while the circle is open, with a result naming the open mode, and the radius
    // stays 3 until the circle is closed.
    EXPECT_EQ(Acad::eWasOpenedForWrite, database.undo());
    circle->downgradeOpen();
    EXPECT_EQ(Acad::eWasOpenedForRead, database.undo());
    EXPECT_DOUBLE_EQ(3.0, circle->radius());
    circle->close();
    EXPECT_EQ(Acad::eOk, database.undo());
    EXPECT_DOUBLE_EQ(1.0, radiusOf(id));
}

TEST_F(Drawing, UndoRestoresADictionarysEntries)
{
    // The registration lives for the whole test, so TestMarker objects can be created and undone.
    TestMarkerRegistration registration;
    database.beginUndoGroup();
    AcDbDictionary* named = nullptr;
    database.getNamedObjectsDictionary(named, AcDb::kForWrite);
    auto* marker = new TestMarker;
    AcDbObjectId id;
    named->setAt("MARKER", marker, id);
    marker->close();
    named->close();
    database.endUndoGroup();
    EXPECT_EQ(Acad::eOk, database.undo());
    database.getNamedObjectsDictionary(named, AcDb::kForRead);
    EXPECT_FALSE(named->has("MARKER"));
    named->close();
}

TEST_F(Drawing, NothingIsRecordedWhileUndoIsOff)
{
    // A new database has nothing to undo; with recording off, the append and the change leave
    // hasUndo false.
    EXPECT_EQ(Acad::eNothingToUndo, database.undo());
    database.disableUndoRecording(true);
    EXPECT_FALSE(database.undoRecording());
    const AcDbObjectId id = addCircle(1.0);
    AcDbCircle* circle = nullptr;
    acdbOpenObject(circle, id, AcDb::kForWrite);
    circle->setRadius(2.0);
    circle->close();
    EXPECT_FALSE(database.hasUndo());
}

} // namespace
