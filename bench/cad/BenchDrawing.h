// The drawings the CAD benchmarks open: circles and closed lightweight
// polylines in equal numbers on a few layers, as the host saves them, and a
// world drawing that takes the extents of what entities draw.
#pragma once

#include "acgi.h"
#include "dbmain.h"

#include <cstddef>
#include <string>

namespace cadbench {

// Writes a drawing of that many entities in model space (DXF when the name
// ends in ".dxf", else the host's DWG); false, with the reason on standard
// error, when it cannot be written.
bool writeDrawing(const std::string& path, std::size_t entityCount);

// Draws every entity of model space and paper space through its worldDraw.
class ExtentsDraw : public AcGiWorldDraw {
public:
    ExtentsDraw();
    ~ExtentsDraw() override;

    void drawSpaces(AcDbDatabase& database);
    std::size_t primitives() const;
    // Width plus height of the extents, so that nothing drawn is optimised away.
    double size() const;

    AcGiWorldGeometry& geometry() const override;
    AcGiSubEntityTraits& subEntityTraits() const override;

private:
    class Geometry;
    class Traits;
    Geometry* m_geometry;
    Traits* m_traits;
};

} // namespace cadbench
