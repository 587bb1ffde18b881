/*
 * A circle entity marking a wall finish with four texts (tag, material, description and KRV
 * number), drawn with its tag inside. Filing calls AcDbEntity rather than AcDbCircle for the base
 * fields, so the circle's centre, radius and normal are filed here after the texts, from class
 * version 2 on. A version 1 stream carries only the texts, and the circle keeps its current
 * geometry. The grip, stretch, snap, list, transform and explode overrides check the open mode and
 * then defer to AcDbCircle.
 */
#include "VLMRWallFinish.h"

#include "FinishFiling.h"
#include "FinishText.h"

#include "acgi.h"

ACRX_DXF_DEFINE_MEMBERS(VLMRWallFinish, AcDbCircle, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0,
                        "VLMRWALLFINISH", "Trevalon")

namespace {

// Version 1 files the four texts; version 2 adds the circle's geometry.
constexpr Adesk::UInt16 kTextsVersion = 1;
// Written by both writers. Readers take the texts from version 1 and the geometry from version 2.
constexpr Adesk::UInt16 kClassVersion = 2;
// Colour index given to each new marker.
constexpr int kColorIndex = 3;

} // namespace

// A new marker is a unit circle at the origin with a z-axis normal, which is what a version 1
// stream leaves it as.
VLMRWallFinish::VLMRWallFinish() : AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1.0)
{
    setColorIndex(kColorIndex);
}

VLMRWallFinish::~VLMRWallFinish() = default;

Acad::ErrorStatus VLMRWallFinish::tag(char*& text) const
{
    assertReadEnabled();
    // The returned copy comes from strdup and is the caller's to free; the other three getters
    // work the same way.
    return trevalon::copyOut(m_tag, text);
}

Acad::ErrorStatus VLMRWallFinish::material(char*& text) const
{
    assertReadEnabled();
    return trevalon::copyOut(m_material, text);
}

Acad::ErrorStatus VLMRWallFinish::descrip(char*& text) const
{
    assertReadEnabled();
    return trevalon::copyOut(m_descrip, text);
}

Acad::ErrorStatus VLMRWallFinish::krvNumber(char*& text) const
{
    assertReadEnabled();
    return trevalon::copyOut(m_krvNumber, text);
}

Acad::ErrorStatus VLMRWallFinish::setTag(const char* text)
{
    assertWriteEnabled();
    // A null text is stored as empty; the other setters do likewise.
    m_tag = trevalon::copyIn(text);
    return Acad::eOk;
}

Acad::ErrorStatus VLMRWallFinish::setMaterial(const char* text)
{
    assertWriteEnabled();
    m_material = trevalon::copyIn(text);
    return Acad::eOk;
}

Acad::ErrorStatus VLMRWallFinish::setDescrip(const char* text)
{
    assertWriteEnabled();
    m_descrip = trevalon::copyIn(text);
    return Acad::eOk;
}

Acad::ErrorStatus VLMRWallFinish::setKrvNumber(const char* text)
{
    assertWriteEnabled();
    m_krvNumber = trevalon::copyIn(text);
    return Acad::eOk;
}

Adesk::Boolean VLMRWallFinish::worldDraw(AcGiWorldDraw* mode)
{
    // The circle is drawn first; its result is not used.
    AcDbCircle::worldDraw(mode);
    const AcGePoint3d c = center();
    const double r = radius();
    // The tag starts half a radius left of the centre and a quarter radius below it, 0.4 radius
    // high with width factor 0.9. For radius 1 at the origin it starts at (-0.5,-0.25). Its
    // direction is always the world x axis.
    mode->geometry().text(AcGePoint3d(c.x - 0.5 * r, c.y - 0.25 * r, c.z), normal(), AcGeVector3d(1, 0, 0),
                          0.4 * r, 0.9, 0.0, m_tag.c_str());
    // Returns true whatever the circle's drawing returned.
    return true;
}

Acad::ErrorStatus VLMRWallFinish::dwgInFields(AcDbDwgFiler* filer)
{
    Adesk::UInt16 version = 0;
    Acad::ErrorStatus status = Acad::eOk;
    // The base read is AcDbEntity's, so the circle's geometry must come from this class's own
    // fields below.
    if (!trevalon::readDwgHeader(filer, AcDbEntity::dwgInFields(filer), kClassVersion, version, status))
        return status;
    // The texts come in the order dwgOutFields writes them: tag, material, description, KRV
    // number.
    if (version >= kTextsVersion) {
        filer->readString(&m_tag);
        filer->readString(&m_material);
        filer->readString(&m_descrip);
        filer->readString(&m_krvNumber);
    }
    if (version >= kClassVersion) {
        AcGePoint3d centre;
        double size = 0.0;
        AcGeVector3d direction;
        filer->readPoint3d(&centre);
        filer->readDouble(&size);
        filer->readVector3d(&direction);
        // Geometry is applied only if all three values were read, so a short stream leaves the
        // circle unchanged.
        if (filer->filerStatus() == Acad::eOk) {
            setCenter(centre);
            setRadius(size);
            setNormal(direction);
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRWallFinish::dwgOutFields(AcDbDwgFiler* filer) const
{
    // Base entity fields, version, texts, then centre, radius and normal: the sequence dwgInFields
    // reads.
    AcDbEntity::dwgOutFields(filer);
    filer->writeUInt16(kClassVersion);
    filer->writeString(m_tag);
    filer->writeString(m_material);
    filer->writeString(m_descrip);
    filer->writeString(m_krvNumber);
    filer->writePoint3d(center());
    filer->writeDouble(radius());
    filer->writeVector3d(normal());
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRWallFinish::dxfInFields(AcDbDxfFiler* filer)
{
    trevalon::DxfFields fields(filer);
    Adesk::UInt16 version = 0;
    Acad::ErrorStatus status = Acad::eOk;
    if (!fields.header(AcDbEntity::dxfInFields(filer), "VLMRWallFinish", kClassVersion, version, status))
        return status;
    // In DXF the text order differs from DWG: tag 300, description 301, KRV number 302, material
    // 303. A version 1 stream stops after these.
    if (fields.text(300, m_tag) != Acad::eOk || fields.text(301, m_descrip) != Acad::eOk ||
        fields.text(302, m_krvNumber) != Acad::eOk || fields.text(303, m_material) != Acad::eOk ||
        version < kClassVersion)
        return filer->filerStatus();
    AcGePoint3d centre;
    double size = 0.0;
    // The normal arrives in point group 210 and is turned into a vector before use.
    AcGePoint3d direction;
    if (fields.point(10, centre) != Acad::eOk || fields.real(40, size) != Acad::eOk ||
        fields.point(210, direction) != Acad::eOk)
        return filer->filerStatus();
    // Set only after all three geometry groups were read.
    setCenter(centre);
    setRadius(size);
    setNormal(direction.asVector());
    return filer->filerStatus();
}

Acad::ErrorStatus VLMRWallFinish::dxfOutFields(AcDbDxfFiler* filer) const
{
    AcDbEntity::dxfOutFields(filer);
    // Header, texts, then geometry in groups 10, 40 and 210, the sequence dxfInFields expects.
    trevalon::writeDxfClassHeader(filer, "VLMRWallFinish", kClassVersion);
    filer->writeString(300, m_tag);
    filer->writeString(301, m_descrip);
    filer->writeString(302, m_krvNumber);
    filer->writeString(303, m_material);
    filer->writePoint3d(10, center());
    filer->writeDouble(40, radius());
    filer->writeVector3d(210, normal());
    // eOk is returned whatever the filer's status.
    return Acad::eOk;
}

Acad::ErrorStatus VLMRWallFinish::getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                                 const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                 const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                 AcDbIntArray& geomIds) const
{
    // Snap points come from the circle alone; the tag text offers none.
    assertReadEnabled();
    return AcDbCircle::getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                                      geomIds);
}

Acad::ErrorStatus VLMRWallFinish::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                                AcDbIntArray& geomIds) const
{
    assertReadEnabled();
    // Grips, and the stretch points below, act only on the circle's geometry, which this class
    // files itself.
    return AcDbCircle::getGripPoints(gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus VLMRWallFinish::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    return AcDbCircle::moveGripPointsAt(indices, offset);
}

Acad::ErrorStatus VLMRWallFinish::getStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    assertReadEnabled();
    return AcDbCircle::getStretchPoints(stretchPoints);
}

Acad::ErrorStatus VLMRWallFinish::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    return AcDbCircle::moveStretchPointsAt(indices, offset);
}

void VLMRWallFinish::list() const
{
    // Only the circle's listing is printed; the four texts are not listed.
    assertReadEnabled();
    AcDbCircle::list();
}

Acad::ErrorStatus VLMRWallFinish::transformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    // Transforming moves the circle. The tag follows on the next draw because worldDraw places it
    // from the centre and radius.
    return AcDbCircle::transformBy(xform);
}

Acad::ErrorStatus VLMRWallFinish::explode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    // The result is AcDbCircle's; the tag text is not added to entitySet.
    return AcDbCircle::explode(entitySet);
}
