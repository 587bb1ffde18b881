/*
 * Exercises the database's containers: the block table, the entities that block table records hold
 * and walk with their iterators, and dictionaries with their keys, iterators and ownership. The
 * Circles fixture fills model space with circles whose radius equals their 1-based number, and
 * keeps their ids in that order, so a test can erase by number and recognize each entity it meets
 * by its radius. The Dictionaries fixture adds TestMarker objects to the named-object dictionary.
 * Every helper opens what it needs and closes it again before returning, so the tests can reopen
 * the same objects for read or for write.
 */
#include "CadTestSupport.h"
#include "TestMarker.h"

#include "dbdict.h"
#include "dbents.h"
#include "dbsymtb.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Model space with circles of radius 1, 2, 3, ...
class Circles : public testing::Test {
protected:
    // Appends circles of radius 1 to count to model space, so ids[i - 1] is the circle of radius
    // i; model space stays open for write until the last one is added.
    void add(int count)
    {
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, database.modelSpaceId(), AcDb::kForWrite);
        for (int i = 1; i <= count; ++i) {
            AcDbObjectId id;
            auto* circle = new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, i);
            space->appendAcDbEntity(id, circle);
            // The circle is closed once it is appended, so that erase() and the iterators can open
            // it again later.
            circle->close();
            ids.push_back(id);
        }
        space->close();
    }

    // number is 1-based, as in add(), and must lie in 1..ids.size(); erase(2) opens ids[1], the
    // circle of radius 2.
    void erase(int number)
    {
        AcDbObject* object = nullptr;
        acdbOpenObject(object, ids[static_cast<std::size_t>(number - 1)], AcDb::kForWrite);
        object->erase();
        object->close();
    }

    // The record is closed before returning, and the iterator is still used after that; the caller
    // owns it through the unique_ptr. Passing atBeginning as false starts at the last entity,
    // which the backward walk relies on.
    std::unique_ptr<AcDbBlockTableRecordIterator> iterator(bool atBeginning = true, bool skipDeleted = true)
    {
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, database.modelSpaceId(), AcDb::kForRead);
        AcDbBlockTableRecordIterator* made = nullptr;
        space->newIterator(made, atBeginning, skipDeleted);
        space->close();
        return std::unique_ptr<AcDbBlockTableRecordIterator>(made);
    }

    // The radii met stepping in that direction.
    static std::vector<double> radii(AcDbBlockTableRecordIterator& each, bool forward = true,
                                     bool skipDeleted = true)
    {
        std::vector<double> found;
        // The loop leaves the iterator done, and IteratorStartsAgainAndSeeks checks exactly that
        // state.
        for (; !each.done(); each.step(forward, skipDeleted)) {
            AcDbEntity* entity = nullptr;
            // Erased entities are opened too, so a walk with skipDeleted false can read the radius
            // of circles 2 and 4.
            EXPECT_EQ(Acad::eOk, each.getEntity(entity, AcDb::kForRead, true));
            // This assumes every entity is a circle, which holds because only add() fills the
            // space.
            found.push_back(AcDbCircle::cast(entity)->radius());
            entity->close();
        }
        return found;
    }

    AcDbDatabase database;
    std::vector<AcDbObjectId> ids;
};

TEST_F(Circles, NewDrawingHasBothSpaces)
{
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(Acad::eOk, database.getBlockTable(table, AcDb::kForRead));
    AcDbObjectId model, paper;
    EXPECT_EQ(Acad::eOk, table->getAt("*MODEL_SPACE", model));
    EXPECT_EQ(Acad::eOk, table->getAt(ACDB_PAPER_SPACE, paper));
    EXPECT_EQ(database.modelSpaceId(), model);
    EXPECT_EQ(database.paperSpaceId(), paper);
    EXPECT_EQ(Acad::eKeyNotFound, table->getAt("*Other", model));
    table->close();
}

TEST_F(Circles, IteratorsSkipErasedEntities)
{
    add(5);
    erase(2);
    erase(4);
    auto forward = iterator();
    // Of five circles, 2 and 4 are erased, so the forward walk meets 1, 3, 5 and the walk from the
    // end meets 5, 3, 1.
    EXPECT_EQ((std::vector<double>{1, 3, 5}), radii(*forward));
    auto backward = iterator(false);
    EXPECT_EQ((std::vector<double>{5, 3, 1}), radii(*backward, false));
    auto all = iterator(true, false);
    // Erased entities appear only when both the iterator and each step are told not to skip them.
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5}), radii(*all, true, false));
}

TEST_F(Circles, IteratorStartsAgainAndSeeks)
{
    add(3);
    auto each = iterator();
    radii(*each);
    EXPECT_TRUE(each->done());
    // start() rewinds the done iterator, and seek(ids[1]) then puts it on the circle of radius 2,
    // so the walk yields 2 and 3.
    each->start();
    EXPECT_EQ(Acad::eOk, each->seek(ids[1]));
    EXPECT_EQ((std::vector<double>{2, 3}), radii(*each));
    // Paper space is not an entity of model space, so the seek is refused.
    EXPECT_EQ(Acad::eInvalidInput, each->seek(database.paperSpaceId()));
}

TEST_F(Circles, EntitiesAppendOnlyToARecordOpenForWrite)
{
    // While stops lives, the append to a record opened only for read is expected to end in a
    // thrown cadtest::HostStopped.
    cadtest::HostStopCatcher stops;
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, database.modelSpaceId(), AcDb::kForRead);
    AcDbCircle circle;
    EXPECT_THROW(space->appendAcDbEntity(&circle), cadtest::HostStopped);
    space->close();
}

TEST_F(Circles, SpacesCannotBeErased)
{
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, database.modelSpaceId(), AcDb::kForWrite);
    // Model space refuses to be erased even when it is open for write.
    EXPECT_EQ(Acad::eCannotBeErasedByCaller, space->erase());
    space->close();
}

TEST_F(Circles, ErasingABlockErasesItsEntities)
{
    AcDbBlockTable* table = nullptr;
    database.getBlockTable(table, AcDb::kForWrite);
    auto* block = new AcDbBlockTableRecord;
    block->setName("DOOR");
    AcDbObjectId blockId;
    ASSERT_EQ(Acad::eOk, table->add(blockId, block));
    // Block names compare without regard to case, so "door" collides with "DOOR"; this stack
    // record never becomes owned by the table.
    AcDbBlockTableRecord sameName;
    sameName.setName("door");
    EXPECT_EQ(Acad::eDuplicateKey, table->add(&sameName));
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    AcDbObjectId lineId;
    block->appendAcDbEntity(lineId, line);
    line->close();
    // Erasing the block, while it is still open for write, also erases the line it holds; the test
    // checks this through lineId after closing.
    EXPECT_EQ(Acad::eOk, block->erase());
    block->close();
    table->close();
    EXPECT_TRUE(lineId.isErased());
}

class Dictionaries : public testing::Test {
protected:
    // Adds a marker under the key to the named-object dictionary.
    AcDbObjectId addMarker(const char* key, Adesk::Int16 number)
    {
        AcDbDictionary* dictionary = nullptr;
        database.getNamedObjectsDictionary(dictionary, AcDb::kForWrite);
        auto* marker = new TestMarker;
        marker->setNumber(number);
        AcDbObjectId id;
        // setAt fills id with the new object's id; the marker and the dictionary are both closed,
        // so tests can reopen them.
        EXPECT_EQ(Acad::eOk, dictionary->setAt(key, marker, id));
        marker->close();
        dictionary->close();
        return id;
    }

    // registration is declared before database, so it is constructed first and destroyed last.
    TestMarkerRegistration registration;
    AcDbDatabase database;
};

TEST_F(Dictionaries, EntriesAreFoundWithoutRegardToCase)
{
    const AcDbObjectId id = addMarker("FINISH_Controller", 7);
    AcDbDictionary* dictionary = nullptr;
    database.getNamedObjectsDictionary(dictionary, AcDb::kForRead);
    AcDbObjectId found;
    // The key was added as "FINISH_Controller" and is found under any case.
    EXPECT_EQ(Acad::eOk, dictionary->getAt("finish_controller", found));
    EXPECT_EQ(id, found);
    EXPECT_TRUE(dictionary->has(id));
    EXPECT_EQ(Acad::eKeyNotFound, dictionary->getAt("OTHER", found));
    AcDbObject* object = nullptr;
    EXPECT_EQ(Acad::eOk, dictionary->getAt("FINISH_CONTROLLER", object, AcDb::kForRead));
    EXPECT_EQ(7, TestMarker::cast(object)->number());
    object->close();
    dictionary->close();
    AcDbObject* marker = nullptr;
    acdbOpenObject(marker, id, AcDb::kForRead);
    // The dictionary becomes the marker's owner.
    EXPECT_EQ(database.namedObjectsDictionaryId(), marker->ownerId());
    marker->close();
}

TEST_F(Dictionaries, IteratorVisitsLiveEntriesInKeyOrder)
{
    // Three keys are added and "Alpha" is then erased, so the dictionary counts 2 entries and the
    // iterator meets only the live ones, in case-blind order: "beta" before "GAMMA", each spelled
    // as it was added.
    addMarker("beta", 2);
    const AcDbObjectId alpha = addMarker("Alpha", 1);
    addMarker("GAMMA", 3);
    AcDbObject* object = nullptr;
    acdbOpenObject(object, alpha, AcDb::kForWrite);
    object->erase();
    object->close();

    AcDbDictionary* dictionary = nullptr;
    database.getNamedObjectsDictionary(dictionary, AcDb::kForRead);
    EXPECT_EQ(2u, dictionary->numEntries());
    std::unique_ptr<AcDbDictionaryIterator> each(dictionary->newIterator());
    std::vector<std::string> keys;
    for (; !each->done(); each->next())
        keys.push_back(each->name());
    EXPECT_EQ((std::vector<std::string>{"beta", "GAMMA"}), keys);
    dictionary->close();
}

TEST_F(Dictionaries, ReplacingAnEntryErasesTheOldObject)
{
    const AcDbObjectId first = addMarker("KEY", 1);
    // "key" matches "KEY", so the second setAt replaces the first entry and erases its object.
    const AcDbObjectId second = addMarker("key", 2);
    EXPECT_TRUE(first.isErased());
    EXPECT_FALSE(second.isErased());
    AcDbDictionary* dictionary = nullptr;
    database.getNamedObjectsDictionary(dictionary, AcDb::kForWrite);
    AcDbObjectId removed;
    // Removing under "KEY" returns the id of the marker that was added as "key"; a second remove
    // finds nothing.
    EXPECT_EQ(Acad::eOk, dictionary->remove("KEY", removed));
    EXPECT_EQ(second, removed);
    EXPECT_FALSE(dictionary->has("KEY"));
    EXPECT_EQ(Acad::eKeyNotFound, dictionary->remove("KEY"));
    // The named-object dictionary refuses to be erased.
    EXPECT_EQ(Acad::eCannotBeErasedByCaller, dictionary->erase());
    dictionary->close();
}

TEST_F(Dictionaries, ErasingADictionaryErasesItsEntries)
{
    AcDbDictionary* named = nullptr;
    database.getNamedObjectsDictionary(named, AcDb::kForWrite);
    // inner stays open for write after setAt and named's close, so the marker can be added to it
    // and it can then be erased; erasing it erases the marker too.
    auto* inner = new AcDbDictionary;
    AcDbObjectId innerId;
    named->setAt("INNER", inner, innerId);
    named->close();
    auto* marker = new TestMarker;
    AcDbObjectId markerId;
    inner->setAt("MARKER", marker, markerId);
    marker->close();
    EXPECT_EQ(Acad::eOk, inner->erase());
    inner->close();
    EXPECT_TRUE(markerId.isErased());
}

} // namespace
