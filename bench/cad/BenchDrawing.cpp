/*
 * Writes benchmark drawings that come out the same in every run, and measures how large an open
 * drawing draws. writeDrawing appends entities to model space in index order, each built by
 * makeEntity from its index and from one Sequence shared by the whole drawing. drawSpaces adds up
 * the width and height of the extents of model and paper space.
 */
#include "BenchDrawing.h"

#include "dbents.h"
#include "dbpl.h"
#include "dbsymtb.h"

#include "cadhost/DrawingGeometry.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace cadbench {

namespace {

// A fixed sequence of numbers in [0, 1), the same in every run.
class Sequence {
public:
    // Steps the state modulo 2^64 and keeps its top 53 bits, which times 2^-53 lie in [0, 1).
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) * 0x1.0p-53;
    }

private:
    unsigned long long m_state = 0x2545F4914F6CDD1DULL;
};

const char* const kLayers[] = {"0", "WALLS", "FURNITURE", "FINISHES"};

// Coordinates to a thousandth of a unit, as drawings in millimetres hold them.
double rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

AcDbEntity* makeEntity(std::size_t index, Sequence& random)
{
    // Entities on a square grid of 10-unit cells, each a little off its cell's corner.
    const auto row = static_cast<double>(index / 1000);
    // For index 1234, row 1 and column 234 put the entity near (2340, 10); offsets and sizes draw
    // from the shared sequence, so an entity depends on every entity made before it.
    const auto column = static_cast<double>(index % 1000);
    const double x = rounded(column * 10.0 + random.next());
    const double y = rounded(row * 10.0 + random.next());
    AcDbEntity* entity = nullptr;
    if (index % 2 == 0) {
        entity = new AcDbCircle(AcGePoint3d(x, y, 0.0), AcGeVector3d::kZAxis, rounded(0.5 + 4.0 * random.next()));
    } else {
        auto* polyline = new AcDbPolyline;
        // Odd indices cycle through 3 to 6 corners: 1 gives 3, 3 gives 4, 7 gives 6, and 9 gives 3
        // again.
        const unsigned int corners = 3 + static_cast<unsigned int>(index / 2 % 4);
        const double radius = 1.0 + 3.0 * random.next();
        for (unsigned int corner = 0; corner < corners; ++corner) {
            const double angle = 2.0 * std::numbers::pi * corner / corners;
            polyline->addVertexAt(corner, AcGePoint2d(rounded(x + radius * std::cos(angle)),
                                                      rounded(y + radius * std::sin(angle))));
        }
        polyline->setClosed(true);
        entity = polyline;
    }
    // Indices 0 to 6 go on layer "0", 7 to 13 on WALLS, and so on; every fifth entity also gets a
    // colour, index 5 taking 6.
    entity->setLayer(kLayers[index / 7 % std::size(kLayers)]);
    if (index % 5 == 0)
        entity->setColorIndex(static_cast<Adesk::UInt16>(1 + index % 7));
    return entity;
}

bool endsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
    // The match is case-sensitive, so a name ending in ".DXF" is saved as DWG.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool writeDrawing(const std::string& path, std::size_t entityCount)
{
    AcDbDatabase database;
    database.disableUndoRecording(true);
    AcDbBlockTableRecord* model = nullptr;
    if (acdbOpenObject(model, database.modelSpaceId(), AcDb::kForWrite) != Acad::eOk)
        return false;
    Sequence random;
    for (std::size_t i = 0; i < entityCount; ++i) {
        AcDbEntity* entity = makeEntity(i, random);
        model->appendAcDbEntity(entity);
        entity->close();
    }
    model->close();
    const Acad::ErrorStatus status =
        endsWith(path, ".dxf") ? database.dxfOut(path.c_str()) : database.saveAs(path.c_str());
    if (status != Acad::eOk)
        std::fprintf(stderr, "cannot write %s: %s (%s)\n", path.c_str(), acadErrorStatusText(status),
                     database.fileErrorText().c_str());
    return status == Acad::eOk;
}

double drawSpaces(const AcDbDatabase& database)
{
    double size = 0.0;
    for (const AcDbObjectId& space : {database.modelSpaceId(), database.paperSpaceId()}) {
        AcGePoint3d low, high;
        if (cadhost::extentsOf(space, low, high))
            size += high.x - low.x + high.y - low.y;
    }
    return size;
}

} // namespace cadbench
