// The yardstick of opening a DXF drawing: the reader of the dxflib library
// keeping only what a drawing of circles and polylines needs to be drawn again,
// each circle's centre and radius and each polyline's vertices.
//   dxflib-open FILE   status 0 when the file was read, 1 otherwise
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cstdio>
#include <vector>

namespace {

class CirclesAndVertices : public DL_CreationAdapter {
public:
    void addCircle(const DL_CircleData& circle) override { circles.push_back(circle); }
    void addPolyline(const DL_PolylineData&) override { polylineStarts.push_back(vertices.size()); }
    void addVertex(const DL_VertexData& vertex) override { vertices.push_back(vertex); }

    std::vector<DL_CircleData> circles;
    std::vector<std::size_t> polylineStarts;
    std::vector<DL_VertexData> vertices;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dxflib-open FILE\n");
        return 2;
    }
    CirclesAndVertices kept;
    DL_Dxf reader;
    if (!reader.in(argv[1], &kept))
        return 1;
    std::printf("%zu circles, %zu polylines, %zu vertices\n", kept.circles.size(), kept.polylineStarts.size(),
                kept.vertices.size());
    return 0;
}
