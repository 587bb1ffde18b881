// Feeds arbitrary files to the drawing readers along the path a user's
// drawing takes through the CAD host: opened as DXF or as the host's DWG
// stream (the first byte chooses) with the object module Trevalon loaded, so
// that its finish classes read their own records and every other class
// becomes a proxy; then listed, drawn into a picture and saved in the form it
// came in, and the saved file opened again. A refusal with its reason is
// expected; a crash, undefined behaviour, an exception, or a drawing the host
// opened and saved but cannot open again, is a find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "acgisvg.h"
#include "acutads.h"
#include "dbmain.h"
#include "dbsymtb.h"
#include "rxregsvc.h"

namespace {

const std::string& runFolder()
{
    static const std::string folder = fuzz::runFolder("fuzz-drawings");
    return folder;
}

Acad::ErrorStatus open(AcDbDatabase& drawing, const std::string& file, bool dxf)
{
    return dxf ? drawing.dxfIn(file.c_str()) : drawing.readDwgFile(file.c_str());
}

// Every entity of model and paper space lists itself, as the host's "list" does.
void listEntities(const AcDbDatabase& drawing)
{
    for (const AcDbObjectId& space : {drawing.modelSpaceId(), drawing.paperSpaceId()}) {
        AcDbBlockTableRecord* record = nullptr;
        if (acdbOpenObject(record, space, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbBlockTableRecordIterator* iterator = nullptr;
        record->newIterator(iterator);
        record->close();
        for (; !iterator->done(); iterator->step()) {
            AcDbEntity* entity = nullptr;
            if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk)
                continue;
            entity->list();
            entity->close();
        }
        delete iterator;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The registry the object module writes its demand-load entries to.
    ::setenv("TAVRIN_REGISTRY_DIR", runFolder().c_str(), 1);
    acutSetPrintSink([](const std::string&) {});
    if (!acrxDynamicLinker->loadModule(TREVALON_FILE, true))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string file = fuzz::inputFile(data + 1, size - 1);
    if (file.empty())
        return 0;
    const bool dxf = data[0] % 2 == 0;
    AcDbDatabase drawing(false);
    if (open(drawing, file, dxf) != Acad::eOk)
        return 0;
    listEntities(drawing);
    acgiSaveSvg(&drawing, AcDbObjectId(), (runFolder() + "/drawing.svg").c_str());
    const std::string saved = runFolder() + (dxf ? "/saved.dxf" : "/saved.dwg");
    if ((dxf ? drawing.dxfOut(saved.c_str()) : drawing.saveAs(saved.c_str())) != Acad::eOk)
        std::abort();
    AcDbDatabase again(false);
    if (open(again, saved, dxf) != Acad::eOk)
        std::abort();
    return 0;
}
