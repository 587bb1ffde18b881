/*
 * Implements TestMarker's accessors and its DWG and DXF filing. Both formats write a version
 * number ahead of the fields. Both readers answer eMakeMeProxy when that version is newer than
 * newestReadVersion, so a test can change the two statics to make the host keep a marker as a
 * proxy.
 */
#include "TestMarker.h"

ACRX_DXF_DEFINE_MEMBERS(TestMarker, AcDbObject, 23, 9, 0, "TESTMARKER", "CadTests")

Adesk::UInt16 TestMarker::writtenVersion = 1;
Adesk::UInt16 TestMarker::newestReadVersion = 1;

Adesk::Int16 TestMarker::number() const
{
    // The read accessors require the object to be open for read or write, and the setters require
    // it open for write.
    assertReadEnabled();
    return m_number;
}

void TestMarker::setNumber(Adesk::Int16 number)
{
    assertWriteEnabled();
    m_number = number;
}

std::string TestMarker::label() const
{
    assertReadEnabled();
    return m_label;
}

void TestMarker::setLabel(const std::string& label)
{
    assertWriteEnabled();
    m_label = label;
}

Acad::ErrorStatus TestMarker::dwgInFields(AcDbDwgFiler* filer)
{
    if (AcDbObject::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    Adesk::UInt16 version = 0;
    filer->readUInt16(&version);
    // A newer layout is not parsed; eMakeMeProxy asks the loader to keep the object as a proxy
    // instead.
    if (version > newestReadVersion)
        return Acad::eMakeMeProxy;
    filer->readInt16(&m_number);
    filer->readString(&m_label);
    return filer->filerStatus();
}

Acad::ErrorStatus TestMarker::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbObject::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->writeUInt16(writtenVersion);
    filer->writeInt16(m_number);
    filer->writeString(m_label);
    return filer->filerStatus();
}

Acad::ErrorStatus TestMarker::dxfInFields(AcDbDxfFiler* filer)
{
    // Returns the filer's status when the base fields fail or the next data is not the TestMarker
    // subclass marker that dxfOutFields writes.
    if (AcDbObject::dxfInFields(filer) != Acad::eOk || !filer->atSubclassData("TestMarker"))
        return filer->filerStatus();
    AcDbDxfItem item;
    filer->readItem(item);
    // The first item must be group 70 holding the version; any other first item is treated like an
    // unknown layout.
    if (item.code != 70 || item.integer > newestReadVersion)
        return Acad::eMakeMeProxy;
    // Reads until the filer has no more items. Unknown group codes are skipped, and a missing 71
    // or 300 leaves that field as it was.
    while (filer->readItem(item) == Acad::eOk) {
        if (item.code == 71)
            m_number = static_cast<Adesk::Int16>(item.integer);
        else if (item.code == 300)
            m_label = item.text;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus TestMarker::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbObject::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->writeString(100, "TestMarker");
    filer->writeInt16(70, static_cast<Adesk::Int16>(writtenVersion));
    filer->writeInt16(71, m_number);
    filer->writeString(300, m_label);
    return filer->filerStatus();
}
