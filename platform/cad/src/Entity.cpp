/*
 * Holds the layer and colour every drawing entity carries and reads and writes them through the
 * binary and DXF filers under the AcDbEntity subclass marker. The layer is a pointer to a name
 * returned by keptLayerName, so copying the layer copies just that pointer. Groups kept from input
 * as classGroups are written back after the entity's own DXF groups. The editing operations all
 * answer eNotApplicable at this level.
 */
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

// The groups this subclass owns: paper space, layer name and colour, which dxfOutFields writes in
// this order.
const cadhost::SubclassLayout kEntityLayout{"AcDbEntity", {kEntityInPaperSpace, AcDb::kDxfLayerName, AcDb::kDxfColor}};

} // namespace

CADHOST_DEFINE_MEMBERS(AcDbEntity)

AcDbEntity::AcDbEntity() : m_layer(&cadhost::keptLayerName("0")) {}

Adesk::UInt16 AcDbEntity::colorIndex() const
{
    assertReadEnabled();
    return m_colorIndex;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 colorIndex)
{
    // The range is checked before assertWriteEnabled, so rejected input returns before the write
    // check.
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
    // The name is not checked against any layer table; any non-empty name is accepted.
    m_layer = &cadhost::keptLayerName(layerName);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other)
{
    if (other == nullptr)
        return Acad::eNullObjectPointer;
    other->assertReadEnabled();
    assertWriteEnabled();
    // Copies layer, colour, kept subclass groups and class groups. When neither entity has kept
    // groups no kept storage is created; when only this one has them, its class groups are
    // cleared.
    m_layer = other->m_layer;
    m_colorIndex = other->m_colorIndex;
    cadhost::copyKeptSubclass(*other, *this, kEntityLayout.marker);
    const cadhost::KeptGroups* kept = AcDbObjectAccess::kept(*other);
    if (kept != nullptr || AcDbObjectAccess::kept(*this) != nullptr)
        AcDbObjectAccess::keptForWrite(*this).classGroups = kept != nullptr ? kept->classGroups : AcDbDxfItemList();
    return Acad::eOk;
}

// Draws nothing and reports success.
Adesk::Boolean AcDbEntity::worldDraw(AcGiWorldDraw* /*mode*/) { return true; }

void AcDbEntity::list() const
{
    assertReadEnabled();
    acutPrintf("\n%s  Layer: \"%s\"  Color: %u  Handle: %s", isA()->name(), m_layer->c_str(),
               static_cast<unsigned>(m_colorIndex), objectId().handle().text().c_str());
}

// Like the grip, stretch, transform and explode methods below, it leaves its output arrays
// untouched and answers eNotApplicable.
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
    // The layer changes only when a string was read; the colour is read regardless, and the filer
    // status reports any failure.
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
    return cadhost::readSubclassGroups(*this, filer, kEntityLayout.marker, [&](const AcDbDxfItem& item) {
        if (item.code == AcDb::kDxfLayerName)
            m_layer = &cadhost::keptLayerName(item.text);
        else if (item.code == AcDb::kDxfColor)
            m_colorIndex = static_cast<Adesk::UInt16>(item.integer < 0 ? -item.integer : item.integer);
        // True for the layout's three codes; 67 is accepted but not stored, since dxfOutFields
        // works paper space out from the owner.
        return item.code == AcDb::kDxfLayerName || item.code == AcDb::kDxfColor || item.code == kEntityInPaperSpace;
    });
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbObject::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    cadhost::SubclassWriter out(*this, filer, kEntityLayout);
    // Group 67 is written only when the owner is the database's paper space, and colour only when
    // it is not by layer, so a default entity writes just its layer.
    if (database() != nullptr && !ownerId().isNull() && ownerId() == database()->paperSpaceId())
        out->writeInt16(kEntityInPaperSpace, 1);
    out->writeString(AcDb::kDxfLayerName, *m_layer);
    if (m_colorIndex != AcDb::kColorByLayer)
        out->writeInt16(AcDb::kDxfColor, static_cast<Adesk::Int16>(m_colorIndex));
    out.finish();
    // The properties as streams of older hosts carried them.
    if (const cadhost::KeptGroups* kept = AcDbObjectAccess::kept(*this))
        for (const AcDbDxfItem& item : kept->classGroups)
            filer->writeItem(item);
    return filer->filerStatus();
}
