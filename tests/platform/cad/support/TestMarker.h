// A class of the tests' own, registered like a module's class: an object with
// a number and a label, filed in a layout whose version the tests choose.
#pragma once

#include "dbmain.h"

#include <string>

class TestMarker : public AcDbObject {
    ACRX_DECLARE_MEMBERS(TestMarker);

    // The version written, and the newest version read (newer ones ask for a proxy).
    static Adesk::UInt16 writtenVersion;
    static Adesk::UInt16 newestReadVersion;

    Adesk::Int16 number() const;
    void setNumber(Adesk::Int16 number);
    std::string label() const;
    void setLabel(const std::string& label);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    Adesk::Int16 m_number = 0;
    std::string m_label;
};

// Registers the class for the lifetime of the object.
class TestMarkerRegistration {
public:
    TestMarkerRegistration() { TestMarker::rxInit(); }
    TestMarkerRegistration(const TestMarkerRegistration&) = delete;
    TestMarkerRegistration& operator=(const TestMarkerRegistration&) = delete;
    ~TestMarkerRegistration()
    {
        deleteAcRxClass(TestMarker::desc());
        TestMarker::gpDesc = nullptr;
    }
};
