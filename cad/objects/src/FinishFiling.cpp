/*
 * Reads and writes the header that precedes each finish class's own fields, and reads DXF fields
 * one expected group at a time. Every reader answers through a status (out-parameter or return
 * value), and DXF faults are also recorded on the filer itself.
 */
#include "FinishFiling.h"

namespace trevalon {

namespace {
constexpr int kVersionGroup = 70;
constexpr const char* kVersionFault = "nError: expected object version group code %d";
constexpr const char* kFieldFault = "nError: expected group code %d";
// The host's own words for a record that lacks its subclass marker.
constexpr const char* kMarkerFault = "expected subclass marker %s";
} // namespace

bool readDwgHeader(AcDbDwgFiler* filer, Acad::ErrorStatus baseStatus, Adesk::UInt16 newest,
                   Adesk::UInt16& version, Acad::ErrorStatus& status)
{
    version = 0;
    // When the base read failed, neither branch runs, so status stays that failure and the filer
    // is not read; with newest 2, a stored version 3 yields eMakeMeProxy.
    status = baseStatus;
    if (status == Acad::eOk && filer->readUInt16(&version) != Acad::eOk)
        status = filer->filerStatus();
    else if (status == Acad::eOk && version > newest)
        status = Acad::eMakeMeProxy;
    return status == Acad::eOk;
}

void writeDxfClassHeader(AcDbDxfFiler* filer, const char* subclass, Adesk::UInt16 version)
{
    filer->writeString(AcDb::kDxfSubclass, subclass);
    filer->writeInt16(kVersionGroup, static_cast<Adesk::Int16>(version));
}

template <typename Take>
Acad::ErrorStatus DxfFields::field(int code, const char* faultFormat, Take take)
{
    AcDbDxfItem item;
    if (m_filer->readItem(item) == Acad::eOk && item.code == code) {
        take(item);
        return Acad::eOk;
    }
    // A mismatched group is pushed back so it stays for whatever reads next, and the expected code
    // is written into the fault text.
    m_filer->pushBackItem();
    m_filer->setError(Acad::eInvalidDxfCode, faultFormat, code);
    return m_filer->filerStatus();
}

bool DxfFields::header(Acad::ErrorStatus baseStatus, const char* subclass, Adesk::UInt16 newest,
                       Adesk::UInt16& version, Acad::ErrorStatus& status)
{
    version = 0;
    // Unlike the DWG header, a failed base read answers the filer's status rather than baseStatus.
    if (baseStatus != Acad::eOk) {
        status = m_filer->filerStatus();
        return false;
    }
    if (!m_filer->atSubclassData(subclass)) {
        m_filer->setError(Acad::eBadDxfSequence, kMarkerFault, subclass);
        status = m_filer->filerStatus();
        return false;
    }
    status = field(kVersionGroup, kVersionFault,
                   [&](const AcDbDxfItem& item) { version = static_cast<Adesk::UInt16>(item.integer); });
    // The version is compared only after group 70 was read, so a missing group answers the
    // recorded fault, not eMakeMeProxy.
    if (status == Acad::eOk && version > newest)
        status = Acad::eMakeMeProxy;
    return status == Acad::eOk;
}

Acad::ErrorStatus DxfFields::text(int code, std::string& value)
{
    return field(code, kFieldFault, [&](const AcDbDxfItem& item) { value = item.text; });
}

Acad::ErrorStatus DxfFields::unsigned16(int code, Adesk::UInt16& value)
{
    return field(code, kFieldFault, [&](const AcDbDxfItem& item) { value = static_cast<Adesk::UInt16>(item.integer); });
}

Acad::ErrorStatus DxfFields::real(int code, double& value)
{
    return field(code, kFieldFault, [&](const AcDbDxfItem& item) { value = item.real; });
}

Acad::ErrorStatus DxfFields::point(int code, AcGePoint3d& value)
{
    return field(code, kFieldFault, [&](const AcDbDxfItem& item) { value = item.point; });
}

} // namespace trevalon
