// The undo records of a database: the state of each object before its first
// change in an open-for-write session (written through a DWG undo filer), the
// creation of objects and their erasing, in groups played back last first.
#pragma once

#include "dbmain.h"

#include <vector>

namespace cadhost {

class UndoLog {
public:
    bool recording() const { return !m_disabled && m_suspensions == 0; }
    bool disabled() const { return m_disabled; }
    void setDisabled(bool disabled) { m_disabled = disabled; }

    void recordModified(const AcDbObjectId& id, std::vector<Adesk::UInt8> state);
    void recordCreated(const AcDbObjectId& id);
    void recordErased(const AcDbObjectId& id, bool erasing);

    void beginGroup();
    void endGroup();
    bool hasUndo() const;
    Acad::ErrorStatus undo();
    void clear();
    // Every change recorded or played back so far, whether undo records it or
    // not: the host compares it to tell a changed drawing.
    Adesk::UInt64 changes() const { return m_changes; }

    // Recording pauses while the host itself changes objects (reading a file,
    // playing undo records back).
    class Suspension {
    public:
        explicit Suspension(UndoLog& log) : m_log(log) { ++m_log.m_suspensions; }
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;
        ~Suspension() { --m_log.m_suspensions; }

    private:
        UndoLog& m_log;
    };

private:
    struct Record {
        enum class Kind { kModified, kCreated, kErased };
        Kind kind;
        AcDbObjectId id;
        std::vector<Adesk::UInt8> state;
        bool erasing = false;
    };
    void add(Record record);
    static Acad::ErrorStatus playBack(const Record& record);

    std::vector<std::vector<Record>> m_groups;
    int m_openGroups = 0;
    bool m_disabled = false;
    int m_suspensions = 0;
    Adesk::UInt64 m_changes = 0;
};

} // namespace cadhost
