// Stand-ins for objects whose class the host cannot build: the class is not
// loaded, or the stored object is of a newer version than the loaded class
// reads (eMakeMeProxy). A proxy keeps the object's filed data unchanged, so a
// drawing saved in the format it was read from loses nothing.
#pragma once

#include "dbmain.h"

#include <functional>

#include <string>
#include <vector>

// What a drawing file tells about the class of an object kept as a proxy.
struct CADHOST_API AcDbProxyClassInfo {
    std::string name;
    std::string dxfName;
    std::string appName;
    int proxyFlags = 0;
    bool isEntity = false;
};

// The filed data of a proxy: the object's whole DWG record or the groups of its
// whole DXF record, and the class it came with.
class CADHOST_API AcDbProxyData {
public:
    // Proxy flag that allows erasing the proxy.
    static constexpr int kEraseAllowed = 1;

    const AcDbProxyClassInfo& originalClass() const { return m_class; }
    void setOriginalClass(AcDbProxyClassInfo info) { m_class = std::move(info); }
    bool isFromDxf() const { return m_fromDxf; }
    const std::vector<Adesk::UInt8>& dwgData() const { return m_dwgData; }
    const AcDbDxfItemList& dxfData() const { return m_dxfData; }
    // For the drawing reader's mends of references to records that are missing.
    AcDbDxfItemList& dxfData() { return m_dxfData; }

    // Takes all the data left in the filer; base reads the common data from it.
    Acad::ErrorStatus readDwg(AcDbDwgFiler* filer,
                              const std::function<Acad::ErrorStatus(AcDbDwgFiler*)>& base);
    Acad::ErrorStatus writeDwg(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus readDxf(AcDbDxfFiler* filer,
                              const std::function<Acad::ErrorStatus(AcDbDxfFiler*)>& base);
    // eCannotSaveProxyInThisFormat for data that came from a DWG file: the
    // drawing writer files that as a proxy record (writeProxyRecord).
    Acad::ErrorStatus writeDxf(AcDbDxfFiler* filer) const;
    // The groups of a DXF proxy record after the common data (marker
    // AcDbProxyObject or AcDbProxyEntity) for an object's DWG data: the
    // class's number in the CLASSES section and the data in binary chunks.
    static Acad::ErrorStatus writeProxyRecord(AcDbDxfFiler* filer, bool isEntity, const std::vector<Adesk::UInt8>& dwgData,
                                              int classNumber);
    // The record type of that proxy record.
    static const char* proxyRecordType(bool isEntity);

private:
    AcDbProxyClassInfo m_class;
    bool m_fromDxf = false;
    std::vector<Adesk::UInt8> m_dwgData;
    AcDbDxfItemList m_dxfData;
};

class CADHOST_API AcDbProxyObject : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbProxyObject);

    const AcDbProxyData& proxyData() const { return m_data; }
    AcDbProxyData& proxyData() { return m_data; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // The copy keeps the original class.
    AcRxObject* clone() const override;

protected:
    // Refused (eCannotBeErasedByCaller) unless the proxy flags allow it.
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    AcDbProxyData m_data;
};

class CADHOST_API AcDbProxyEntity : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbProxyEntity);

    const AcDbProxyData& proxyData() const { return m_data; }
    AcDbProxyData& proxyData() { return m_data; }

    // A proxy has no graphics of its own; it draws nothing.
    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    AcRxObject* clone() const override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    AcDbProxyData m_data;
};
