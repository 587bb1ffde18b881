// Handles and object identifiers of database objects.
#pragma once

#include "acarray.h"
#include "adesk.h"

#include <string>

class AcDbDatabase;
class AcRxClass;
struct AcDbStub;

// The persistent name of an object inside its drawing: a 64-bit number, unique
// in the drawing, kept when the drawing is saved and opened.
class CADHOST_API AcDbHandle {
public:
    AcDbHandle() = default;
    explicit AcDbHandle(Adesk::UInt64 value) : m_value(value) {}
    // Reads hexadecimal digits (upper or lower case); a text that is no such
    // number gives the null handle.
    explicit AcDbHandle(const char* hexText);

    bool isNull() const { return m_value == 0; }
    void setNull() { m_value = 0; }
    Adesk::UInt64 value() const { return m_value; }
    // Upper-case hexadecimal without leading zeros ("0" for the null handle).
    std::string text() const;
    AcDbHandle& operator++()
    {
        ++m_value;
        return *this;
    }
    auto operator<=>(const AcDbHandle&) const = default;

private:
    Adesk::UInt64 m_value = 0;
};

// The identifier of an object of an open database for as long as the database
// is in memory. Copied freely; the null identifier refers to nothing.
class CADHOST_API AcDbObjectId {
public:
    AcDbObjectId() = default;
    explicit AcDbObjectId(AcDbStub* stub) : m_stub(stub) {}
    static const AcDbObjectId kNull;

    bool isNull() const { return m_stub == nullptr; }
    void setNull() { m_stub = nullptr; }
    // True when an object stands behind the identifier.
    bool isValid() const;
    bool isErased() const;
    AcDbDatabase* database() const;
    AcDbHandle handle() const;
    // The runtime class of the object behind it, without opening it; nullptr when none.
    AcRxClass* objectClass() const;

    AcDbStub* stub() const { return m_stub; }
    auto operator<=>(const AcDbObjectId&) const = default;

private:
    AcDbStub* m_stub = nullptr;
};

using AcDbObjectIdArray = AcArray<AcDbObjectId>;
