/*
 * Keeps the filed data of an object or entity whose class the host cannot build, so that it can be
 * written back as it was read. AcDbProxyData holds that data in one of two forms, chosen by
 * m_fromDxf: the raw DWG bytes left in a stream, or the list of DXF groups. It can write the data
 * only in the form it was read in, and filers other than a drawing file carry a leading flag
 * naming the form. Both proxy classes file through one template, which lets their base class read
 * the common fields from a filer built over the kept data.
 */
#include "dbproxy.h"

#include "DxfText.h"
#include "HostClasses.h"

#include <algorithm>

// Reads in one of two forms. In the DXF form the groups arrive as one string and are parsed
// against the original class's DXF name. A failed parse marks the filer as improperly read and
// leaves the proxy unchanged.
Acad::ErrorStatus AcDbProxyData::readDwg(AcDbDwgFiler* filer,
                                         const std::function<Acad::ErrorStatus(AcDbDwgFiler*)>& base)
{
    // Copies and undo records say which kind of data follows; a drawing file
    // holds DWG data only (its DXF data is filed by the drawing writer).
    bool fromDxf = false;
    if (filer->filerType() != AcDb::kFileFiler && filer->readBool(&fromDxf) != Acad::eOk)
        return filer->filerStatus();
    if (fromDxf) {
        std::string text;
        std::string error;
        AcDbDxfItemList items;
        if (filer->readString(&text) != Acad::eOk)
            return filer->filerStatus();
        if (!cadhost::readKeptDxfGroups(text, items, error, m_class.dxfName)) {
            filer->setFilerStatus(Acad::eDwgObjectImproperlyRead);
            return filer->filerStatus();
        }
        m_fromDxf = true;
        m_dxfData = std::move(items);
        return Acad::eOk;
    }
    // The DWG form needs a stream filer, because it keeps the whole remainder of the stream,
    // common fields included, as raw bytes. base then reads the common fields from a second filer
    // over that copy, so writeDwg can put the same bytes back without calling the base's writer.
    auto* stream = dynamic_cast<AcDbDwgStreamFiler*>(filer);
    if (stream == nullptr)
        return Acad::eNotApplicable;
    m_fromDxf = false;
    m_dwgData = stream->readRemaining();
    AcDbDwgStreamFiler data(m_dwgData, filer->filerType(), filer->database());
    return base(&data);
}

// Mirrors readDwg: filers other than a drawing file get the form flag first, then the groups as
// text or the raw bytes. A drawing file takes DWG data only, so DXF-form data there fails with
// eCannotSaveProxyInThisFormat before anything is written.
Acad::ErrorStatus AcDbProxyData::writeDwg(AcDbDwgFiler* filer) const
{
    if (filer->filerType() != AcDb::kFileFiler)
        filer->writeBool(m_fromDxf);
    else if (m_fromDxf)
        return Acad::eCannotSaveProxyInThisFormat;
    if (m_fromDxf)
        return filer->writeString(acdbDxfGroupsText(m_dxfData));
    auto* stream = dynamic_cast<AcDbDwgStreamFiler*>(filer);
    if (stream == nullptr)
        return Acad::eNotApplicable;
    stream->writeRaw(m_dwgData);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbProxyData::readDxf(AcDbDxfFiler* filer,
                                         const std::function<Acad::ErrorStatus(AcDbDxfFiler*)>& base)
{
    // Every group the filer yields is kept, the common fields too, so writeDxf can replay them all
    // in order. The base then reads the common fields from a list filer over the copy. The result
    // is the outer filer's status, not what base returns.
    m_fromDxf = true;
    m_dxfData.clear();
    AcDbDxfItem item;
    while (filer->readItem(item) == Acad::eOk)
        m_dxfData.push_back(item);
    // Kept for as long as the drawing is open: no room beyond the groups.
    m_dxfData.shrink_to_fit();
    // The common data as far as it is there; a proxy keeps whatever follows.
    AcDbDxfListFiler data(m_dxfData, filer->filerType(), filer->database());
    base(&data);
    return filer->filerStatus();
}

// Refuses data read in DWG form; DXF groups are written back in the order they were kept.
Acad::ErrorStatus AcDbProxyData::writeDxf(AcDbDxfFiler* filer) const
{
    if (!m_fromDxf)
        return Acad::eCannotSaveProxyInThisFormat;
    for (const AcDbDxfItem& item : m_dxfData)
        filer->writeItem(item);
    return filer->filerStatus();
}

const char* AcDbProxyData::proxyRecordType(bool isEntity)
{
    return isEntity ? "ACAD_PROXY_ENTITY" : "ACAD_PROXY_OBJECT";
}

// Writes DWG bytes as binary 310 groups of at most 127 bytes each, after the bit count in group
// 93. For 300 bytes, group 93 gets 2400, followed by groups of 127, 127 and 46 bytes; empty data
// writes no 310 group.
Acad::ErrorStatus AcDbProxyData::writeProxyRecord(AcDbDxfFiler* filer, bool isEntity, const std::vector<Adesk::UInt8>& dwgData,
                                                  int classNumber)
{
    // The record's own identifiers: 498 an entity's, 499 an object's.
    constexpr std::size_t kChunkSize = 127;
    filer->writeString(AcDb::kDxfSubclass, isEntity ? "AcDbProxyEntity" : "AcDbProxyObject");
    filer->writeInt32(90, isEntity ? 498 : 499);
    filer->writeInt32(91, classNumber);
    filer->writeInt32(93, static_cast<Adesk::Int32>(dwgData.size() * 8));
    for (std::size_t at = 0; at < dwgData.size(); at += kChunkSize) {
        const auto begin = dwgData.begin() + static_cast<std::ptrdiff_t>(at);
        const auto end = dwgData.begin() + static_cast<std::ptrdiff_t>(std::min(at + kChunkSize, dwgData.size()));
        filer->writeItem(AcDbDxfItem::ofBytes(310, {begin, end}));
    }
    filer->writeInt32(94, 0);
    filer->writeInt32(95, AcDb::kDHL_CURRENT | (AcDb::kMReleaseCurrent << 16));
    filer->writeInt16(70, 0); // the data is in DWG form
    return filer->filerStatus();
}

namespace {

// What both proxy classes do, over their own base class.
template <class Proxy, class Base>
struct ProxyBehaviour {
    // Erasing is allowed only when the original class's proxy flags include kEraseAllowed.
    static Acad::ErrorStatus subErase(const AcDbProxyData& data)
    {
        return (data.originalClass().proxyFlags & AcDbProxyData::kEraseAllowed) != 0 ? Acad::eOk
                                                                                   : Acad::eCannotBeErasedByCaller;
    }
    static Acad::ErrorStatus dwgIn(Proxy& proxy, AcDbProxyData& data, AcDbDwgFiler* filer)
    {
        proxy.assertWriteEnabled(false);
        return data.readDwg(filer, [&proxy](AcDbDwgFiler* common) { return proxy.Base::dwgInFields(common); });
    }
    static Acad::ErrorStatus dxfIn(Proxy& proxy, AcDbProxyData& data, AcDbDxfFiler* filer)
    {
        proxy.assertWriteEnabled(false);
        return data.readDxf(filer, [&proxy](AcDbDxfFiler* common) { return proxy.Base::dxfInFields(common); });
    }
    // The base clone is cast to the proxy type and given the original class. A null base clone is
    // returned as null.
    static AcRxObject* clone(const Proxy& proxy)
    {
        auto* copy = static_cast<Proxy*>(proxy.Base::clone());
        if (copy != nullptr)
            copy->proxyData().setOriginalClass(proxy.proxyData().originalClass());
        return copy;
    }
};

using ObjectBehaviour = ProxyBehaviour<AcDbProxyObject, AcDbObject>;
using EntityBehaviour = ProxyBehaviour<AcDbProxyEntity, AcDbEntity>;

} // namespace

CADHOST_DEFINE_MEMBERS(AcDbProxyObject)

Acad::ErrorStatus AcDbProxyObject::subErase(bool) { return ObjectBehaviour::subErase(m_data); }

Acad::ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer) { return ObjectBehaviour::dwgIn(*this, m_data, filer); }

Acad::ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    return m_data.writeDwg(filer);
}

Acad::ErrorStatus AcDbProxyObject::dxfInFields(AcDbDxfFiler* filer) { return ObjectBehaviour::dxfIn(*this, m_data, filer); }

Acad::ErrorStatus AcDbProxyObject::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return m_data.writeDxf(filer);
}

AcRxObject* AcDbProxyObject::clone() const { return ObjectBehaviour::clone(*this); }

CADHOST_DEFINE_MEMBERS(AcDbProxyEntity)

Adesk::Boolean AcDbProxyEntity::worldDraw(AcGiWorldDraw*) { return true; }

Acad::ErrorStatus AcDbProxyEntity::subErase(bool) { return EntityBehaviour::subErase(m_data); }

Acad::ErrorStatus AcDbProxyEntity::dwgInFields(AcDbDwgFiler* filer) { return EntityBehaviour::dwgIn(*this, m_data, filer); }

Acad::ErrorStatus AcDbProxyEntity::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    return m_data.writeDwg(filer);
}

Acad::ErrorStatus AcDbProxyEntity::dxfInFields(AcDbDxfFiler* filer) { return EntityBehaviour::dxfIn(*this, m_data, filer); }

Acad::ErrorStatus AcDbProxyEntity::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return m_data.writeDxf(filer);
}

AcRxObject* AcDbProxyEntity::clone() const { return EntityBehaviour::clone(*this); }
