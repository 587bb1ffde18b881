/*
 * Builds a fixed sample drawing and turns any drawing into comparable lines of text.
 * fillSampleDrawing writes entities into model space, paper space and a new block, erases one
 * circle, hangs a dictionary holding a TestMarker under the named objects dictionary and turns
 * tilemode off. describeDrawing walks the block table record by record and entity by entity, then
 * hands the named objects dictionary to describeDictionary, which goes through it depth first.
 * Records and entities are closed as soon as their line is built, while a dictionary stays open
 * for read during the recursion into its entries.
 */
#include "SampleDrawing.h"

#include "TestMarker.h"

#include "dbdict.h"
#include "dbents.h"
#include "dbpl.h"
#include "dbproxy.h"
#include "dbsymtb.h"

#include <cstdio>
#include <memory>

namespace cadtest {

namespace {

// Opens the block record for write and appends the entity, which the database then owns, so the
// caller passes a new entity and must not delete it. The optional erase happens while the entity
// is still open for write. The entity is closed before the record.
void append(const AcDbObjectId& recordId, AcDbEntity* entity, bool erase = false)
{
    AcDbBlockTableRecord* record = nullptr;
    acdbOpenObject(record, recordId, AcDb::kForWrite);
    record->appendAcDbEntity(entity);
    if (erase)
        entity->erase();
    entity->close();
    record->close();
}

// snprintf cuts anything longer than the 128-byte buffer. Patterns may use fewer than three
// conversions; the arguments left over are ignored, as the elevation and width calls below rely
// on.
std::string format(const char* pattern, double a, double b, double c)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

// %.9g prints 2.5 as 2.5 with no trailing zeros, so equal coordinates always give equal text.
std::string point(const AcGePoint3d& p) { return format("(%.9g %.9g %.9g)", p.x, p.y, p.z); }

std::string vector(const AcGeVector3d& v) { return format("<%.9g %.9g %.9g>", v.x, v.y, v.z); }

// Starts with class name, handle, layer and colour index, then appends the geometry of the first
// class whose cast succeeds. Any other class stops after this common part.
std::string geometryOf(const AcDbEntity& entity)
{
    std::string text = entity.isA()->name() + std::string(" ") + entity.objectId().handle().text() + " layer " +
                       entity.layer() + " colour " + std::to_string(entity.colorIndex());
    if (const auto* circle = AcDbCircle::cast(&entity))
        return text + " " + point(circle->center()) + vector(circle->normal()) + std::to_string(circle->radius());
    if (const auto* line = AcDbLine::cast(&entity))
        return text + " " + point(line->startPoint()) + point(line->endPoint());
    if (const auto* arc = AcDbArc::cast(&entity))
        return text + " " + point(arc->center()) + vector(arc->normal()) +
               format(" %.9g %.9g %.9g", arc->radius(), arc->startAngle(), arc->endAngle());
    if (const auto* polyline = AcDbPolyline::cast(&entity)) {
        text += polyline->isClosed() ? " closed" : " open";
        text += vector(polyline->normal()) + format(" %.9g", polyline->elevation(), 0, 0);
        // Each vertex gives [x y bulge startWidth endWidth]; the second sample vertex prints as [4
        // 0 0.5 0.1 0.2].
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint2d p;
            double bulge = 0, start = 0, end = 0;
            polyline->getPointAt(i, p);
            polyline->getBulgeAt(i, bulge);
            polyline->getWidthsAt(i, start, end);
            text += format(" [%.9g %.9g %.9g", p.x, p.y, bulge) + format(" %.9g %.9g]", start, end, 0);
        }
        return text;
    }
    // A proxy stands in for an object whose class was not available; printing its original class
    // name lets a test see what the proxy keeps.
    if (const auto* proxy = AcDbProxyEntity::cast(&entity))
        return text + " keeping " + proxy->proxyData().originalClass().name;
    return text;
}

// Builds the path from entry names joined by '/', for example /TEST_DICTIONARY/MARKER. The
// recursion ends at entries that are not dictionaries, because opening them as a dictionary does
// not return eOk.
void describeDictionary(const AcDbObjectId& id, const std::string& path, std::vector<std::string>& lines)
{
    AcDbDictionary* dictionary = nullptr;
    if (acdbOpenObject(dictionary, id, AcDb::kForRead) != Acad::eOk)
        return;
    std::unique_ptr<AcDbDictionaryIterator> each(dictionary->newIterator());
    for (; !each->done(); each->next()) {
        AcDbObject* object = nullptr;
        each->getObject(object, AcDb::kForRead);
        std::string line = path + "/" + each->name() + " " + object->isA()->name() + " " +
                           object->objectId().handle().text();
        // A marker adds its number and label. The sample label holds a line break, so that entry
        // spans two lines of text.
        if (const auto* marker = TestMarker::cast(object))
            line += " " + std::to_string(marker->number()) + " " + marker->label();
        if (const auto* proxy = AcDbProxyObject::cast(object))
            line += " keeping " + proxy->proxyData().originalClass().name;
        lines.push_back(line);
        object->close();
        // Recurses only after the entry is closed, with the parent dictionary and its iterator
        // still open.
        describeDictionary(each->objectId(), path + "/" + each->name(), lines);
    }
    dictionary->close();
}

} // namespace

// Each entity exercises a field: the first circle a tilted normal, colour and layer; the second
// circle is erased; the line has a nonzero end z; the arc has angles 0.25 to 2.5 radians; and one
// circle sits in paper space.
void fillSampleDrawing(AcDbDatabase& database)
{
    auto* circle = new AcDbCircle(AcGePoint3d(5, 5, 1), AcGeVector3d(0, 1, 1), 2.5);
    circle->setColorIndex(3);
    circle->setLayer("FINISH");
    append(database.modelSpaceId(), circle);
    append(database.modelSpaceId(), new AcDbCircle(AcGePoint3d(9, 9, 0), AcGeVector3d::kZAxis, 1), true);
    append(database.modelSpaceId(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0.5)));
    append(database.modelSpaceId(),
           new AcDbArc(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 2, 0.25, 2.5));
    auto* polyline = new AcDbPolyline;
    // addVertexAt takes index, point, bulge, start width and end width. Vertex 1 gets bulge 0.5
    // and widths 0.1 and 0.2. Vertex 2 gets bulge -1.0, a half circle bent clockwise.
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    polyline->addVertexAt(1, AcGePoint2d(4, 0), 0.5, 0.1, 0.2);
    polyline->addVertexAt(2, AcGePoint2d(4, 3), -1.0);
    polyline->setClosed(true);
    polyline->setElevation(2.0);
    append(database.modelSpaceId(), polyline);
    append(database.paperSpaceId(), new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 0.5));

    AcDbBlockTable* table = nullptr;
    database.getBlockTable(table, AcDb::kForWrite);
    auto* block = new AcDbBlockTableRecord;
    block->setName("TESTBLOCK");
    AcDbObjectId blockId;
    // The record needs an id from the table before append can reopen it, so it is added and closed
    // first.
    table->add(blockId, block);
    block->close();
    table->close();
    append(blockId, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1)));

    AcDbDictionary* named = nullptr;
    database.getNamedObjectsDictionary(named, AcDb::kForWrite);
    auto* inner = new AcDbDictionary;
    AcDbObjectId id;
    // The named dictionary takes ownership of inner. id only receives the out value of both setAt
    // calls and is not read.
    named->setAt("TEST_DICTIONARY", inner, id);
    named->close();
    auto* marker = new TestMarker;
    marker->setNumber(-42);
    marker->setLabel("a label with\nline break");
    inner->setAt("MARKER", marker, id);
    marker->close();
    inner->close();
    database.setTilemode(false);
}

// Lines follow the iteration order of the block table and of each record, so two drawings compare
// equal only if they keep that order too. If the block table cannot be opened, only the tilemode
// line is returned.
std::vector<std::string> describeDrawing(AcDbDatabase& database)
{
    std::vector<std::string> lines{std::string("tilemode ") + (database.tilemode() ? "on" : "off")};
    AcDbBlockTable* table = nullptr;
    if (database.getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return lines;
    AcDbBlockTableIterator* records = nullptr;
    table->newIterator(records);
    // The table is closed once the iterator exists; each record is then opened through the
    // iterator.
    table->close();
    for (std::unique_ptr<AcDbBlockTableIterator> each(records); !each->done(); each->step()) {
        AcDbBlockTableRecord* record = nullptr;
        each->getRecord(record, AcDb::kForRead);
        lines.push_back(std::string("block ") + record->name() + " " + record->objectId().handle().text());
        AcDbBlockTableRecordIterator* entities = nullptr;
        record->newIterator(entities);
        record->close();
        // With its default arguments the record iterator skips erased entities, so the erased
        // circle gives no line.
        for (std::unique_ptr<AcDbBlockTableRecordIterator> entity(entities); !entity->done(); entity->step()) {
            AcDbEntity* opened = nullptr;
            entity->getEntity(opened, AcDb::kForRead);
            lines.push_back("  " + geometryOf(*opened));
            opened->close();
        }
    }
    describeDictionary(database.namedObjectsDictionaryId(), "", lines);
    return lines;
}

} // namespace cadtest
