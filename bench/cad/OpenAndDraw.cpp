// open-and-draw FILE: opens a drawing (DXF when the name ends in ".dxf", else
// the host's DWG) as the host does and draws every entity of both spaces as
// its drawing view does, then prints the size of what they drew. The
// benchmark runs it as a process of its own to take its time and peak memory.
#include "BenchDrawing.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: open-and-draw FILE\n");
        return 2;
    }
    const std::string path = argv[1];
    AcDbDatabase database(false);
    const bool dxf = path.size() > 4 && path.compare(path.size() - 4, 4, ".dxf") == 0;
    const Acad::ErrorStatus status = dxf ? database.dxfIn(path.c_str()) : database.readDwgFile(path.c_str());
    if (status != Acad::eOk) {
        std::fprintf(stderr, "open-and-draw: cannot open %s: %s (%s)\n", path.c_str(), acadErrorStatusText(status),
                     database.fileErrorText().c_str());
        return 1;
    }
    std::printf("drawn %g\n", cadbench::drawSpaces(database));
    return 0;
}
