// A plan-view finish symbol: a closed polyline (colour 3) of five unit squares
// in the shape of a cross filling a 3 by 3 box, each square a slot with its own
// tag, material type, KRV number and description. Slots: 1 top, 2 right,
// 3 bottom, 4 left, 5 centre.
#pragma once

#include "TrevalonExport.h"

#include "dbpl.h"

#include <array>
#include <string>
#include <utility>

class TREVALON_EXPORT VLMRPlanFinish : public AcDbPolyline {
    ACRX_DECLARE_MEMBERS(VLMRPlanFinish);

    // The symbol with its lower-left corner at the origin, all texts empty.
    VLMRPlanFinish();
    ~VLMRPlanFinish() override;

    // Getters hand out a new copy (strdup) that the caller releases with free.
    Acad::ErrorStatus tag1(char*& text) const;
    Acad::ErrorStatus tag2(char*& text) const;
    Acad::ErrorStatus tag3(char*& text) const;
    Acad::ErrorStatus tag4(char*& text) const;
    Acad::ErrorStatus tag5(char*& text) const;
    Acad::ErrorStatus material1(char*& text) const;
    Acad::ErrorStatus material2(char*& text) const;
    Acad::ErrorStatus material3(char*& text) const;
    Acad::ErrorStatus material4(char*& text) const;
    Acad::ErrorStatus material5(char*& text) const;
    Acad::ErrorStatus krvColor1(char*& text) const;
    Acad::ErrorStatus krvColor2(char*& text) const;
    Acad::ErrorStatus krvColor3(char*& text) const;
    Acad::ErrorStatus krvColor4(char*& text) const;
    Acad::ErrorStatus krvColor5(char*& text) const;
    Acad::ErrorStatus desc1(char*& text) const;
    Acad::ErrorStatus desc2(char*& text) const;
    Acad::ErrorStatus desc3(char*& text) const;
    Acad::ErrorStatus desc4(char*& text) const;
    Acad::ErrorStatus desc5(char*& text) const;

    // Setters keep a copy; a null text is taken as empty.
    Acad::ErrorStatus setTag1(const char* text);
    Acad::ErrorStatus setTag2(const char* text);
    Acad::ErrorStatus setTag3(const char* text);
    Acad::ErrorStatus setTag4(const char* text);
    Acad::ErrorStatus setTag5(const char* text);
    Acad::ErrorStatus setMaterial1(const char* text);
    Acad::ErrorStatus setMaterial2(const char* text);
    Acad::ErrorStatus setMaterial3(const char* text);
    Acad::ErrorStatus setMaterial4(const char* text);
    Acad::ErrorStatus setMaterial5(const char* text);
    Acad::ErrorStatus setKrvColor1(const char* text);
    Acad::ErrorStatus setKrvColor2(const char* text);
    Acad::ErrorStatus setKrvColor3(const char* text);
    Acad::ErrorStatus setKrvColor4(const char* text);
    Acad::ErrorStatus setKrvColor5(const char* text);
    Acad::ErrorStatus setDesc1(const char* text);
    Acad::ErrorStatus setDesc2(const char* text);
    Acad::ErrorStatus setDesc3(const char* text);
    Acad::ErrorStatus setDesc4(const char* text);
    Acad::ErrorStatus setDesc5(const char* text);

    // The texts of slot 1..5; any other slot prints an error line, leaves the
    // text as it was and answers eInvalidIndex (4).
    Acad::ErrorStatus getTagNum(int slot, char*& text) const;
    Acad::ErrorStatus getMaterialNum(int slot, char*& text) const;
    Acad::ErrorStatus getColorNum(int slot, char*& text) const;
    Acad::ErrorStatus getDescNum(int slot, char*& text) const;

    // Puts the lower-left corner of the symbol's 3 by 3 box at the point (its z
    // is ignored; the elevation stays).
    void setCentre(AcGePoint3d point);
    // The distance in the XY plane from vertex 10 to vertex 5 (3 as placed).
    double width() const;

    // The five tags, each in its square, then the polyline.
    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    struct Slot {
        std::string tag;
        std::string material;
        std::string krvColor;
        std::string desc;
    };
    using Field = std::string Slot::*;
    TREVALON_INTERNAL static const std::pair<Field, int> kFieldGroups[4];

    TREVALON_INTERNAL Acad::ErrorStatus get(int slot, Field field, char*& text) const;
    TREVALON_INTERNAL Acad::ErrorStatus set(int slot, Field field, const char* text);
    TREVALON_INTERNAL Acad::ErrorStatus getChecked(int slot, Field field, char*& text,
                                                   const char* getterName) const;

    std::array<Slot, 5> m_slots;
};
