// A surface finish marker: a circle (colour 3) labelled with its tag, placed on
// an elevation or wall, carrying tag, material type, description and KRV number.
#pragma once

#include "TrevalonExport.h"

#include "dbents.h"

#include <string>

class TREVALON_EXPORT VLMRWallFinish : public AcDbCircle {
    ACRX_DECLARE_MEMBERS(VLMRWallFinish);

    // Centre (0, 0, 0), normal (0, 0, 1), radius 1, colour 3, all texts empty.
    VLMRWallFinish();
    ~VLMRWallFinish() override;

    // Getters hand out a new copy (strdup) that the caller releases with free.
    Acad::ErrorStatus tag(char*& text) const;
    Acad::ErrorStatus material(char*& text) const;
    Acad::ErrorStatus descrip(char*& text) const;
    Acad::ErrorStatus krvNumber(char*& text) const;
    // Setters keep a copy; a null text is taken as empty.
    Acad::ErrorStatus setTag(const char* text);
    Acad::ErrorStatus setMaterial(const char* text);
    Acad::ErrorStatus setDescrip(const char* text);
    Acad::ErrorStatus setKrvNumber(const char* text);

    // The circle, then the tag from (cx - 0.5 r, cy - 0.25 r, cz), 0.4 r high.
    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;

    // Class version 2 appends the circle's centre, radius and normal to the
    // texts of version 1; version 1 (texts only) and 0 (nothing) still read.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                     AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                                    AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    void list() const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    std::string m_material;
    std::string m_descrip;
    std::string m_krvNumber;
    std::string m_tag;
};
