#include "acgi.h"
#include "acutads.h"
#include "dbmain.h"

#include "DatabaseImpl.h"
#include "DxfGroups.h"
#include "HostClasses.h"
#include "LayerNames.h"

namespace {

// Group 67: the entity stands in paper space, which its owner tells.
constexpr int kEntityInPaperSpace = 67;

} // namespace

namespace cadhost {

Acad::ErrorStatus readSubclassGroups(AcDbDxfFiler* filer, const char* marker,
                                     const std::function<void(const AcDbDxfItem&)>& take)
{
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    if (!filer->atSubclassData(marker)) {
        filer->setError(Acad::eBadDxfSequence, "expected subclass marker %s", marker);
        return filer->filerStatus();
    }
    AcDbDxfItem item;
    while (filer->readItem(item) == Acad::eOk) {
        if (item.code == AcDb::kDxfSubclass) {
            filer->pushBackItem();
            break;
        }
        take(item);
    }
    return filer->filerStatus();
}

} // namespace cadhost

CADHOST_DEFINE_MEMBERS(AcDbEntity)

AcDbEntity::AcDbEntity() : m_layer(&cadhost::keptLayerName("0")) {}

Adesk::UInt16 AcDbEntity::colorIndex() const
{
    assertReadEnabled();
    return m_colorIndex;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 colorIndex)
{
    if (colorIndex > AcDb::kColorByLayer)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_colorIndex = colorIndex;
    return Acad::eOk;
}

std::string AcDbEntity::layer() const
{
    assertReadEnabled();
    return *m_layer;
}

Acad::ErrorStatus AcDbEntity::setLayer(const char* layerName)
{
    if (layerName == nullptr || *layerName == '\0')
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_layer = &cadhost::keptLayerName(layerName);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other)
{
    if (other == nullptr)
        return Acad::eNullObjectPointer;
    other->assertReadEnabled();
    assertWriteEnabled();
    m_layer = other->m_layer;
    m_colorIndex = other->m_colorIndex;
    const cadhost::KeptGroups* kept = AcDbObjectAccess::kept(*other);
    if (kept != nullptr || AcDbObjectAccess::kept(*this) != nullptr)
        AcDbObjectAccess::keptForWrite(*this).classGroups = kept != nullptr ? kept->classGroups : AcDbDxfItemList();
    return Acad::eOk;
}

Adesk::Boolean AcDbEntity::worldDraw(AcGiWorldDraw* /*mode*/) { return true; }

void AcDbEntity::list() const
{
    assertReadEnabled();
    acutPrintf("\n%s  Layer: \"%s\"  Color: %u  Handle: %s", isA()->name(), m_layer->c_str(),
               static_cast<unsigned>(m_colorIndex), objectId().handle().text().c_str());
}

Acad::ErrorStatus AcDbEntity::getOsnapPoints(AcDb::OsnapMode, Adesk::GsMarker, const AcGePoint3d&,
                                             const AcGePoint3d&, const AcGeMatrix3d&,
                                             AcGePoint3dArray&, AcDbIntArray&) const
{
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::getGripPoints(AcGePoint3dArray&, AcDbIntArray&, AcDbIntArray&) const
{
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbIntArray&, const AcGeVector3d&)
{
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::getStretchPoints(AcGePoint3dArray&) const { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::moveStretchPointsAt(const AcDbIntArray&, const AcGeVector3d&)
{
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* filer)
{
    if (AcDbObject::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    std::string layer;
    if (filer->readString(&layer) == Acad::eOk)
        m_layer = &cadhost::keptLayerName(layer);
    filer->readUInt16(&m_colorIndex);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbObject::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->writeString(*m_layer);
    filer->writeUInt16(m_colorIndex);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbObject::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    return cadhost::readSubclassGroups(filer, "AcDbEntity", [&](const AcDbDxfItem& item) {
        if (item.code == AcDb::kDxfLayerName)
            m_layer = &cadhost::keptLayerName(item.text);
        else if (item.code == AcDb::kDxfColor)
            m_colorIndex = static_cast<Adesk::UInt16>(item.integer < 0 ? -item.integer : item.integer);
        else if (item.code != kEntityInPaperSpace)
            AcDbObjectAccess::keptForWrite(*this).classGroups.push_back(item);
    });
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbObject::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->writeString(AcDb::kDxfSubclass, "AcDbEntity");
    if (database() != nullptr && !ownerId().isNull() && ownerId() == database()->paperSpaceId())
        filer->writeInt16(kEntityInPaperSpace, 1);
    filer->writeString(AcDb::kDxfLayerName, *m_layer);
    if (m_colorIndex != AcDb::kColorByLayer)
        filer->writeInt16(AcDb::kDxfColor, static_cast<Adesk::Int16>(m_colorIndex));
    if (const cadhost::KeptGroups* kept = AcDbObjectAccess::kept(*this))
        for (const AcDbDxfItem& item : kept->classGroups)
            filer->writeItem(item);
    return filer->filerStatus();
}
