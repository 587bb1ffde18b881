// Feeds arbitrary files to the drawing readers along the path a user's
// drawing takes through the CAD host: opened as DXF or as the host's DWG
// stream (the first byte chooses) with the object module Trevalon loaded, so
// that its finish classes read their own records and every other class
// becomes a proxy; then listed, drawn into a picture and saved in the form it
// came in, and the saved file opened again. A refusal with its reason is
// expected; a crash, undefined behaviour, an exception, or a drawing the host
// opened and saved but cannot open again, is a find.
//
// A mutated DWG stream would almost never pass its checksum, which guards
// everything the reader does after it: the first byte's second bit asks for
// the checksum of the mutated stream to be made to match, so that mutated
// records reach the reader. At the end of a run the target tells how many DWG
// inputs did (their signature and checksum held).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The host's DWG stream: its signature, and the CRC-32 of all bytes before
// the last four, little-endian, in those four.
constexpr char kDwgSignature[] = "CHDWG\r\n\x1a";
constexpr std::size_t kChecksumSize = 4;

std::uint32_t checksumOf(const std::uint8_t* bytes, std::size_t size)
{
    return static_cast<std::uint32_t>(::crc32(0L, bytes, static_cast<uInt>(size)));
}

void makeChecksumMatch(std::vector<std::uint8_t>& stream)
{
    if (stream.size() < kChecksumSize)
        return;
    const std::uint32_t checksum = checksumOf(stream.data(), stream.size() - kChecksumSize);
    for (std::size_t i = 0; i < kChecksumSize; ++i)
        stream[stream.size() - kChecksumSize + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
}

bool reachesTheRecords(const std::vector<std::uint8_t>& stream)
{
    const std::size_t signature = sizeof kDwgSignature - 1;
    if (stream.size() < signature + kChecksumSize || std::memcmp(stream.data(), kDwgSignature, signature) != 0)
        return false;
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < kChecksumSize; ++i)
        stored |= static_cast<std::uint32_t>(stream[stream.size() - kChecksumSize + i]) << (8 * i);
    return stored == checksumOf(stream.data(), stream.size() - kChecksumSize);
}

struct DwgInputs {
    unsigned long long read = 0;
    unsigned long long reachedTheRecords = 0;
};

DwgInputs& dwgInputs()
{
    static DwgInputs counted;
    return counted;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::atexit([] {
        std::fprintf(stderr, "fuzz_drawings: %llu of %llu DWG inputs reached the reader's records\n",
                     dwgInputs().reachedTheRecords, dwgInputs().read);
    });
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
    const bool dxf = (data[0] & 1) == 0;
    std::vector<std::uint8_t> content(data + 1, data + size);
    if (!dxf) {
        if ((data[0] & 2) != 0)
            makeChecksumMatch(content);
        ++dwgInputs().read;
        dwgInputs().reachedTheRecords += reachesTheRecords(content) ? 1 : 0;
    }
    const std::string file = fuzz::inputFile(content.data(), content.size());
    if (file.empty())
        return 0;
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
