// The lightweight polyline: 2-D vertices in the plane of its normal at its
// elevation, each with a bulge (tangent of a quarter of the arc's angle to the
// next vertex; 0 for a straight segment) and start and end widths.
#pragma once

#include "dbmain.h"

#include <vector>

class CADHOST_API AcDbPolyline : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbPolyline);

    AcDbPolyline();

    unsigned int numVerts() const;
    // Inserts a vertex before index (numVerts() appends); a negative width
    // stands for none. eInvalidIndex for an index beyond the end.
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    // The vertex in the polyline's own plane.
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
    // The vertex as a world point.
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);

    bool isClosed() const;
    void setClosed(bool closed);
    double elevation() const;
    void setElevation(double elevation);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
    void list() const override;
    // End points of the segments, and their midpoints.
    Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                     AcDbIntArray& geomIds) const override;
    // The vertices, in order.
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices,
                                       const AcGeVector3d& offset) override;
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    // eCannotScaleNonUniformly when the matrix would distort an arc segment.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // One line (straight segment) or arc (bulged segment) per segment.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    struct Vertex {
        AcGePoint2d point;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
    };
    // The vertices: their points, and their bulges and widths only once one
    // of them is not 0, so that a polyline of straight segments without widths
    // (most of them) holds no more than its points.
    class VertexList {
    public:
        class Iterator {
        public:
            Iterator(const VertexList& list, std::size_t index) : m_list(&list), m_index(index) {}
            Vertex operator*() const { return (*m_list)[m_index]; }
            Iterator& operator++()
            {
                ++m_index;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

        private:
            const VertexList* m_list;
            std::size_t m_index;
        };

        std::size_t size() const { return m_points.size(); }
        bool empty() const { return m_points.empty(); }
        Vertex operator[](std::size_t index) const;
        const AcGePoint2d& point(std::size_t index) const { return m_points[index]; }
        void setPoint(std::size_t index, const AcGePoint2d& point) { m_points[index] = point; }
        void set(std::size_t index, const Vertex& vertex);
        void insert(std::size_t index, const Vertex& vertex);
        void push_back(const Vertex& vertex) { insert(size(), vertex); }
        void erase(std::size_t index);
        void clear();
        void reserve(std::size_t count) { m_points.reserve(count); }
        Iterator begin() const { return {*this, 0}; }
        Iterator end() const { return {*this, size()}; }

    private:
        struct Shape {
            double bulge;
            double startWidth;
            double endWidth;
            bool isFlat() const { return bulge == 0.0 && startWidth == 0.0 && endWidth == 0.0; }
        };
        std::vector<AcGePoint2d> m_points;
        std::vector<Shape> m_shapes; // one per point, or none while every one would be flat
    };
    AcGePoint3d worldPoint(const AcGePoint2d& point) const;
    AcGePoint3d worldPoint(const AcGePoint2d& point, const AcGeMatrix3d& toWorld) const;
    AcGePoint2d planePoint(const AcGePoint3d& point) const;
    unsigned int numSegments() const;
    Acad::ErrorStatus moveVertices(const AcDbIntArray& indices, const AcGeVector3d& offset);

    VertexList m_vertices;
    bool m_closed = false;
    double m_elevation = 0.0;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
};
