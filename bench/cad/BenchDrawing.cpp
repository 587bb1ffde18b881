#include "BenchDrawing.h"

#include "dbents.h"
#include "dbpl.h"
#include "dbsymtb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace cadbench {

namespace {

// A fixed sequence of numbers in [0, 1), the same in every run.
class Sequence {
public:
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
    const auto column = static_cast<double>(index % 1000);
    const double x = rounded(column * 10.0 + random.next());
    const double y = rounded(row * 10.0 + random.next());
    AcDbEntity* entity = nullptr;
    if (index % 2 == 0) {
        entity = new AcDbCircle(AcGePoint3d(x, y, 0.0), AcGeVector3d::kZAxis, rounded(0.5 + 4.0 * random.next()));
    } else {
        auto* polyline = new AcDbPolyline;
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
    entity->setLayer(kLayers[index / 7 % std::size(kLayers)]);
    if (index % 5 == 0)
        entity->setColorIndex(static_cast<Adesk::UInt16>(1 + index % 7));
    return entity;
}

bool endsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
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

class ExtentsDraw::Geometry : public AcGiWorldGeometry {
public:
    Adesk::Boolean circle(const AcGePoint3d& center, double radius, const AcGeVector3d&) const override
    {
        ++m_primitives;
        include(center.x - radius, center.y - radius);
        include(center.x + radius, center.y + radius);
        return false;
    }
    Adesk::Boolean circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                               const AcGeVector3d&, double) const override
    {
        return circle(center, radius, normal);
    }
    Adesk::Boolean polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                            const AcGeVector3d*) const override
    {
        ++m_primitives;
        for (Adesk::UInt32 i = 0; i < nbPoints; ++i)
            include(vertexList[i].x, vertexList[i].y);
        return false;
    }
    Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d&, const AcGeVector3d&, double height,
                        double, double, const char*) const override
    {
        ++m_primitives;
        include(position.x, position.y);
        include(position.x + height, position.y + height);
        return false;
    }

    std::size_t primitives() const { return m_primitives; }
    double size() const { return m_maxX - m_minX + m_maxY - m_minY; }

private:
    void include(double x, double y) const
    {
        m_minX = std::min(m_minX, x);
        m_maxX = std::max(m_maxX, x);
        m_minY = std::min(m_minY, y);
        m_maxY = std::max(m_maxY, y);
    }

    mutable std::size_t m_primitives = 0;
    mutable double m_minX = std::numeric_limits<double>::max();
    mutable double m_maxX = std::numeric_limits<double>::lowest();
    mutable double m_minY = std::numeric_limits<double>::max();
    mutable double m_maxY = std::numeric_limits<double>::lowest();
};

class ExtentsDraw::Traits : public AcGiSubEntityTraits {
public:
    void setColor(Adesk::UInt16 colorIndex) override { m_color = colorIndex; }
    Adesk::UInt16 color() const override { return m_color; }

private:
    Adesk::UInt16 m_color = 7;
};

ExtentsDraw::ExtentsDraw() : m_geometry(new Geometry), m_traits(new Traits) {}

ExtentsDraw::~ExtentsDraw()
{
    delete m_geometry;
    delete m_traits;
}

void ExtentsDraw::drawSpaces(AcDbDatabase& database)
{
    for (const AcDbObjectId& space : {database.modelSpaceId(), database.paperSpaceId()})
        acgiDrawEntities(space, *this);
}

std::size_t ExtentsDraw::primitives() const { return m_geometry->primitives(); }

double ExtentsDraw::size() const { return m_geometry->size(); }

AcGiWorldGeometry& ExtentsDraw::geometry() const { return *m_geometry; }

AcGiSubEntityTraits& ExtentsDraw::subEntityTraits() const { return *m_traits; }

} // namespace cadbench
