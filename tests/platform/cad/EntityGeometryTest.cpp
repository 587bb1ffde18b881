/*
 * Tests of polyline, circle and arc geometry: vertex indexing, per-vertex bulges and widths,
 * transforms, grips, object snaps and explode. Later tests cover the geometry recorder, which
 * collects what entities draw as primitives, and the SVG text built from those primitives. Many
 * tests share square(), a closed 2 by 2 square whose segment from (2,0) to (2,2) has bulge 1, a
 * half circle with centre (2,1) and radius 1. Points are compared with expectNear, because
 * rotations by pi leave rounding in the last bits.
 */
#include "CadTestSupport.h"

#include "acgi.h"
#include "acgisvg.h"
#include "dbents.h"
#include "dbpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kTolerance = 1e-9;

void expectNear(const AcGePoint3d& expected, const AcGePoint3d& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
}

// A square of side 2 at the origin whose second segment bulges outward.
std::unique_ptr<AcDbPolyline> square()
{
    auto polyline = std::make_unique<AcDbPolyline>();
    polyline->addVertexAt(0, AcGePoint2d(0, 0));
    // Bulge 1 is tan(sweep/4) for a sweep of pi, and a positive bulge turns counter-clockwise, so
    // the arc passes through (3,1) outside the square.
    polyline->addVertexAt(1, AcGePoint2d(2, 0), 1.0);
    polyline->addVertexAt(2, AcGePoint2d(2, 2));
    polyline->addVertexAt(3, AcGePoint2d(0, 2));
    polyline->setClosed(true);
    return polyline;
}

TEST(Polyline, VerticesAreCheckedAgainstTheirCount)
{
    AcDbPolyline polyline;
    // Adding at an index equal to the count appends; on an empty polyline index 1 is past that and
    // is refused.
    EXPECT_EQ(Acad::eInvalidIndex, polyline.addVertexAt(1, AcGePoint2d(0, 0)));
    EXPECT_EQ(Acad::eOk, polyline.addVertexAt(0, AcGePoint2d(0, 0)));
    AcGePoint2d point;
    // With one vertex, index 1 is out of range for both reading and writing.
    EXPECT_EQ(Acad::eInvalidIndex, polyline.getPointAt(1, point));
    EXPECT_EQ(Acad::eInvalidIndex, polyline.setPointAt(1, point));
    EXPECT_EQ(Acad::eOk, polyline.removeVertexAt(0));
    EXPECT_EQ(0u, polyline.numVerts());
}

// A polyline keeps bulges and widths only once one is not 0: those set later,
// and vertices added and removed around them, keep each with its own vertex.
TEST(Polyline, BulgesAndWidthsStayWithTheirVertices)
{
    AcDbPolyline polyline;
    for (unsigned int i = 0; i < 4; ++i)
        polyline.addVertexAt(i, AcGePoint2d(i, 0));
    // Tracing the steps: the bulge goes on (2,0), the vertex inserted at 1 moves it to index 3,
    // the widths go on (0,0), (9,9) is appended as the sixth vertex, and removing index 1 takes
    // out (0.5,1), giving the five expected rows.
    polyline.setBulgeAt(2, 0.5);
    polyline.addVertexAt(1, AcGePoint2d(0.5, 1));
    polyline.setWidthsAt(0, 1.0, 2.0);
    polyline.addVertexAt(5, AcGePoint2d(9, 9), -0.25, 3.0, 4.0);
    polyline.removeVertexAt(1);
    // Each row holds x, y, bulge, start width and end width.
    const double expected[][5] = {{0, 0, 0, 1, 2}, {1, 0, 0, 0, 0}, {2, 0, 0.5, 0, 0}, {3, 0, 0, 0, 0},
                                  {9, 9, -0.25, 3, 4}};
    ASSERT_EQ(std::size(expected), polyline.numVerts());
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        AcGePoint2d point;
        double bulge = 0, start = 0, end = 0;
        polyline.getPointAt(i, point);
        polyline.getBulgeAt(i, bulge);
        polyline.getWidthsAt(i, start, end);
        EXPECT_EQ(AcGePoint2d(expected[i][0], expected[i][1]), point) << i;
        EXPECT_EQ(expected[i][2], bulge) << i;
        EXPECT_EQ(expected[i][3], start) << i;
        EXPECT_EQ(expected[i][4], end) << i;
    }
}

TEST(Polyline, WorldPointsLieInThePlaneOfTheNormal)
{
    AcDbPolyline polyline;
    polyline.addVertexAt(0, AcGePoint2d(1, 0));
    polyline.setElevation(3.0);
    AcGePoint3d world;
    polyline.getPointAt(0, world);
    expectNear(AcGePoint3d(1, 0, 3), world);
    // With normal along X the arbitrary axis rule gives local X = (0,1,0) and local Y = (0,0,1),
    // so local (1,0) at elevation 3 lands at 1*(0,1,0) + 3*(1,0,0) = (3,1,0).
    polyline.setNormal(AcGeVector3d::kXAxis);
    polyline.getPointAt(0, world);
    expectNear(AcGePoint3d(3, 1, 0), world);
}

TEST(Polyline, RotationTurnsEveryVertex)
{
    auto polyline = square();
    // A quarter turn about Z takes vertex 1 from (2,0) to (0,2); rotation keeps the turning
    // direction, so the bulge stays 1.
    ASSERT_EQ(Acad::eOk, polyline->transformBy(AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis)));
    AcGePoint3d point;
    polyline->getPointAt(1, point);
    expectNear(AcGePoint3d(0, 2, 0), point);
    double bulge = 0;
    polyline->getBulgeAt(1, bulge);
    EXPECT_DOUBLE_EQ(1.0, bulge);
}

TEST(Polyline, MirrorTurnsTheArcsAround)
{
    auto polyline = square();
    // Mirroring in X reverses the turning direction, so the arc's bulge changes sign.
    ASSERT_EQ(Acad::eOk, polyline->transformBy(AcGeMatrix3d::scaling(-1, 1, 1)));
    double bulge = 0;
    polyline->getBulgeAt(1, bulge);
    EXPECT_DOUBLE_EQ(-1.0, bulge);
}

TEST(Polyline, ArcsRefuseToBeStretchedUnevenly)
{
    auto polyline = square();
    // Uneven scaling is refused while an arc segment remains; once the bulge is 0 it applies,
    // taking (2,2) to (4,2).
    EXPECT_EQ(Acad::eCannotScaleNonUniformly, polyline->transformBy(AcGeMatrix3d::scaling(2, 1, 1)));
    polyline->setBulgeAt(1, 0.0);
    EXPECT_EQ(Acad::eOk, polyline->transformBy(AcGeMatrix3d::scaling(2, 1, 1)));
    AcGePoint3d point;
    polyline->getPointAt(2, point);
    expectNear(AcGePoint3d(4, 2, 0), point);
}

TEST(Polyline, GripsAreTheVertices)
{
    auto polyline = square();
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    polyline->getGripPoints(grips, modes, ids);
    ASSERT_EQ(4, grips.length());
    // Grip 3 is vertex (0,2); moved by (1,1,5) it becomes (1,3,0), because the z part is dropped
    // and the vertex stays in the polyline's plane.
    EXPECT_EQ(Acad::eOk, polyline->moveGripPointsAt(AcDbIntArray{3}, AcGeVector3d(1, 1, 5)));
    AcGePoint3d point;
    polyline->getPointAt(3, point);
    expectNear(AcGePoint3d(1, 3, 0), point);
    // Only indices 0 to 3 exist, so stretch index 4 is refused.
    EXPECT_EQ(Acad::eInvalidIndex, polyline->moveStretchPointsAt(AcDbIntArray{4}, AcGeVector3d(1, 0, 0)));
}

TEST(Polyline, ExplodesIntoLinesAndArcs)
{
    auto polyline = square();
    polyline->setColorIndex(3);
    AcDbVoidPtrArray pieces;
    // The pieces are new entities given to the caller, so the unique_ptrs below delete them.
    ASSERT_EQ(Acad::eOk, polyline->explode(pieces));
    ASSERT_EQ(4, pieces.length());
    std::vector<std::unique_ptr<AcDbEntity>> owned;
    for (void* piece : pieces)
        owned.emplace_back(static_cast<AcDbEntity*>(piece));
    EXPECT_NE(nullptr, AcDbLine::cast(owned[0].get()));
    const AcDbArc* arc = AcDbArc::cast(owned[1].get());
    ASSERT_NE(nullptr, arc);
    EXPECT_NEAR(1.0, arc->radius(), kTolerance);
    expectNear(AcGePoint3d(2, 1, 0), arc->center());
    // The half circle from (2,0) to (2,2) around (2,1) starts at angle -pi/2 and ends at pi/2.
    EXPECT_NEAR(-std::numbers::pi / 2, arc->startAngle(), kTolerance);
    EXPECT_NEAR(std::numbers::pi / 2, arc->endAngle(), kTolerance);
    // Each piece takes the polyline's colour index.
    EXPECT_EQ(3, owned[3]->colorIndex());
}

TEST(Circle, GripsMoveOrResizeIt)
{
    AcDbCircle circle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 2);
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    circle.getGripPoints(grips, modes, ids);
    // There are five grips: the centre, then the four quadrant points; grip 1 is centre + radius
    // along X, (1,1) + (2,0) = (3,1).
    ASSERT_EQ(5, grips.length());
    expectNear(AcGePoint3d(3, 1, 0), grips[1]);
    // Moving a quadrant grip 1 unit outward changes the radius from 2 to 3; moving grip 0 shifts
    // the centre.
    circle.moveGripPointsAt(AcDbIntArray{1}, AcGeVector3d(1, 0, 0));
    EXPECT_DOUBLE_EQ(3.0, circle.radius());
    circle.moveStretchPointsAt(AcDbIntArray{0}, AcGeVector3d(0, 1, 0));
    EXPECT_EQ(AcGePoint3d(1, 2, 0), circle.center());
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(Acad::eNotApplicable, circle.explode(pieces));
}

TEST(Circle, ScalesOnlyEvenly)
{
    AcDbCircle circle(AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, 1);
    // Uniform scaling by 2 about the origin takes the centre (1,0) to (2,0) and the radius 1 to 2.
    EXPECT_EQ(Acad::eOk, circle.transformBy(AcGeMatrix3d::scaling(2.0)));
    EXPECT_DOUBLE_EQ(2.0, circle.radius());
    expectNear(AcGePoint3d(2, 0, 0), circle.center());
    EXPECT_EQ(Acad::eCannotScaleNonUniformly, circle.transformBy(AcGeMatrix3d::scaling(1, 2, 1)));
}

TEST(Circle, SnapsToCentreAndQuadrants)
{
    AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1);
    AcGePoint3dArray points;
    AcDbIntArray ids;
    circle.getOsnapPoints(AcDb::kOsModeQuad, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids);
    ASSERT_EQ(4, points.length());
    // Quadrant snaps come in order, with index 1 at the top, (0,1,0).
    expectNear(AcGePoint3d(0, 1, 0), points[1]);
    points.removeAll();
    // The nearest point to (3,3) lies on the ray from the centre at 45 degrees, at radius 1: (sqrt
    // 0.5, sqrt 0.5).
    circle.getOsnapPoints(AcDb::kOsModeNear, 0, AcGePoint3d(3, 3, 0), AcGePoint3d(), AcGeMatrix3d(), points, ids);
    ASSERT_EQ(1, points.length());
    expectNear(AcGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0), points[0]);
}

TEST(Arc, MirrorKeepsItsEndPoints)
{
    AcDbArc arc(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1, 0, std::numbers::pi / 2);
    // The mirror takes (1,0) to (-1,0) and leaves (0,1) in place; to stay counter-clockwise the
    // ends swap, so the arc runs from pi/2 to pi.
    ASSERT_EQ(Acad::eOk, arc.transformBy(AcGeMatrix3d::scaling(-1, 1, 1)));
    EXPECT_NEAR(std::numbers::pi / 2, arc.startAngle(), kTolerance);
    EXPECT_NEAR(std::numbers::pi, arc.endAngle(), kTolerance);
}

TEST(GeometryRecorder, KeepsWhatEntitiesDraw)
{
    AcGiGeometryRecorder recorder;
    auto polyline = square();
    // With no bulge the outline is recorded as one polyline primitive; its 5 points are the 4
    // vertices plus the first again, closing it.
    polyline->setBulgeAt(1, 0.0);
    polyline->setColorIndex(5);
    recorder.draw(polyline.get());
    AcDbCircle circle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 0.5);
    recorder.draw(&circle);
    ASSERT_EQ(2u, recorder.primitives().size());
    const AcGiPrimitive& outline = recorder.primitives()[0];
    EXPECT_EQ(AcGiPrimitive::Kind::kPolyline, outline.kind);
    EXPECT_EQ(5u, outline.points.size());
    EXPECT_EQ(outline.points.front(), outline.points.back());
    EXPECT_EQ(5, outline.color);
    EXPECT_EQ(AcGiPrimitive::Kind::kCircle, recorder.primitives()[1].kind);
    // The circle was given no colour and is recorded with 7.
    EXPECT_EQ(7, recorder.primitives()[1].color);
}

TEST(GeometryRecorder, BulgedSegmentsDrawAsArcs)
{
    AcGiGeometryRecorder recorder;
    auto polyline = square();
    recorder.draw(polyline.get());
    // With the bulge kept, each segment is recorded as its own primitive, and segment 1 becomes an
    // arc sweeping pi around (2,1).
    ASSERT_EQ(4u, recorder.primitives().size());
    const AcGiPrimitive& arc = recorder.primitives()[1];
    EXPECT_EQ(AcGiPrimitive::Kind::kArc, arc.kind);
    EXPECT_NEAR(std::numbers::pi, arc.sweepAngle, kTolerance);
    expectNear(AcGePoint3d(2, 1, 0), arc.position);
}

TEST(SvgPicture, ShowsEveryPrimitive)
{
    AcGiGeometryRecorder recorder;
    auto polyline = square();
    recorder.draw(polyline.get());
    AcDbCircle circle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 0.5);
    circle.setColorIndex(3);
    recorder.draw(&circle);
    recorder.geometry().text(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 0.5, 0.9, 0,
                             "Pt<1>&");
    const std::string svg = acgiSvgText(recorder.primitives());
    EXPECT_EQ(0u, svg.find("<?xml"));
    EXPECT_NE(std::string::npos, svg.find("<polyline"));
    EXPECT_NE(std::string::npos, svg.find("<path d=\"M"));
    EXPECT_NE(std::string::npos, svg.find("<circle"));
    EXPECT_NE(std::string::npos, svg.find(" r=\"0.5\"")) << "a decimal point, in every locale";
    // Colour index 3 is written as this RGB stroke.
    EXPECT_NE(std::string::npos, svg.find("stroke=\"#00A000\""));
    EXPECT_NE(std::string::npos, svg.find(">Pt&lt;1&gt;&amp;</text>"));
    EXPECT_NE(std::string::npos, svg.find("</svg>"));
}

} // namespace
