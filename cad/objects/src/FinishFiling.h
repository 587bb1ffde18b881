// The filing rules the three classes of this module share. DWG: the class
// version as an unsigned 16-bit item after the base data. DXF: after the base
// groups the subclass marker, group 70 with the class version, then the field
// groups strictly in the written order; the first group out of place is
// pushed back and recorded on the filer as eInvalidDxfCode with the text
// "nError: expected object version group code %d" (for the version) or
// "nError: expected group code %d" (for a field). A record without its
// subclass marker is refused as the host refuses its own (eBadDxfSequence,
// "expected subclass marker NAME"): nothing of it is taken. A version newer
// than the class reads asks the host for a proxy (eMakeMeProxy).
#pragma once

#include "dbfiler.h"

#include <string>

namespace trevalon {

// Reads what precedes the fields in DWG: given the status of reading the base
// data, reads the class version. True when the fields follow; otherwise
// status is the answer of dwgInFields (the base's failure, eMakeMeProxy for a
// version newer than newest, or the filer's status).
bool readDwgHeader(AcDbDwgFiler* filer, Acad::ErrorStatus baseStatus, Adesk::UInt16 newest,
                   Adesk::UInt16& version, Acad::ErrorStatus& status);

// Writes the subclass marker and the class version.
void writeDxfClassHeader(AcDbDxfFiler* filer, const char* subclass, Adesk::UInt16 version);

// Reads the groups of a DXF record one expected group after the other. Each
// read answers eOk, or the filer's status after a group out of place.
class DxfFields {
public:
    explicit DxfFields(AcDbDxfFiler* filer) : m_filer(filer) {}

    // Reads what precedes the fields: given the status of reading the base
    // groups, the subclass marker and group 70. True when the fields follow;
    // otherwise status is the answer of dxfInFields (the filer's status, with
    // eBadDxfSequence recorded when the marker is missing, or eMakeMeProxy for
    // a version newer than newest).
    bool header(Acad::ErrorStatus baseStatus, const char* subclass, Adesk::UInt16 newest,
                Adesk::UInt16& version, Acad::ErrorStatus& status);

    Acad::ErrorStatus text(int code, std::string& value);
    Acad::ErrorStatus unsigned16(int code, Adesk::UInt16& value);
    Acad::ErrorStatus real(int code, double& value);
    Acad::ErrorStatus point(int code, AcGePoint3d& value);

private:
    // Reads the next group into value with take when it has that code;
    // otherwise the fault is recorded.
    template <typename Take>
    Acad::ErrorStatus field(int code, const char* faultFormat, Take take);

    AcDbDxfFiler* m_filer;
};

} // namespace trevalon
