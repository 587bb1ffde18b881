// Feeds arbitrary files to the drawing readers along the path a user's
// drawing takes through the CAD host: opened as DXF or as the host's DWG
// stream (the first byte chooses) with the object module Trevalon loaded, so
// that its finish classes read their own records and every other class
// becomes a proxy; then listed, drawn into a picture and saved in both forms,
// DXF and the host's DWG, and each saved file opened again (by its content)
// and written as DXF once more, which must give the groups of the first
// save: the same records with the same groups (reals the same to a few units
// in their last places, as a point turned into an entity's own coordinate
// system and back is). A refusal with its reason is
// expected; a crash, undefined behaviour, an exception, a drawing that opened
// and cannot be saved in either form, a saved file that does not open again
// or holds other records, is a find.
//
// A mutated DWG stream would almost never pass its checksum, which guards
// everything the reader does after it: the first byte's second bit asks for
// the checksum of the mutated stream to be made to match, so that mutated
// records reach the reader. At the end of a run the target tells how many DWG
// inputs did (their signature and checksum held).
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "acgisvg.h"
#include "acutads.h"
#include "dbfiler.h"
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

std::string contentOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The drawing as the host writes it in DXF; empty when it cannot be written.
std::string dxfTextOf(AcDbDatabase& drawing, const std::string& file)
{
    return drawing.dxfOut(file.c_str()) == Acad::eOk ? contentOf(file) : std::string();
}

bool near(double left, double right)
{
    return std::fabs(left - right) <= 1e-9 * std::max({1.0, std::fabs(left), std::fabs(right)});
}

bool sameGroup(const AcDbDxfItem& left, AcDbDxfItem right)
{
    if (!near(left.real, right.real) || !near(left.point.x, right.point.x) || !near(left.point.y, right.point.y) ||
        !near(left.point.z, right.point.z))
        return false;
    right.real = left.real;
    right.point = left.point;
    return left == right;
}

// Whether two DXF texts the host wrote hold the same groups.
bool sameGroups(const std::string& left, const std::string& right)
{
    if (left == right)
        return true;
    AcDbDxfItemList leftGroups, rightGroups;
    std::string error;
    return acdbReadDxfGroups(left, leftGroups, error) && acdbReadDxfGroups(right, rightGroups, error) &&
           std::equal(leftGroups.begin(), leftGroups.end(), rightGroups.begin(), rightGroups.end(), sameGroup);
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
    const std::string savedDxf = runFolder() + "/saved.dxf";
    const std::string savedDwg = runFolder() + "/saved.dwg";
    const std::string written = dxfTextOf(drawing, savedDxf);
    if (written.empty() || drawing.saveAs(savedDwg.c_str()) != Acad::eOk)
        std::abort();
    for (const std::string& saved : {savedDxf, savedDwg}) {
        AcDbDatabase again(false);
        if (again.readDrawingFile(saved.c_str()) != Acad::eOk)
            std::abort();
        if (!sameGroups(written, dxfTextOf(again, runFolder() + "/again.dxf")))
            std::abort();
    }
    return 0;
}
