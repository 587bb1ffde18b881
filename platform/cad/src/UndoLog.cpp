/*
 * Collects undo records into groups and reverses the newest group. A record added while no group
 * is open becomes a group of its own, and records added between beginGroup and endGroup share one
 * group. Nested begins only raise a depth count. Recording stops while the log is disabled or a
 * Suspension is alive, but the change counter still rises on every add and every undo.
 */
#include "UndoLog.h"

#include "DatabaseImpl.h"

namespace cadhost {

void UndoLog::add(Record record)
{
    ++m_changes;
    if (!recording())
        return;
    // Outside an open group each record starts its own group, so one undo() reverses it alone.
    if (m_openGroups == 0 || m_groups.empty())
        m_groups.emplace_back();
    m_groups.back().push_back(std::move(record));
}

void UndoLog::recordModified(const AcDbObjectId& id, std::vector<Adesk::UInt8> state)
{
    add(Record{Record::Kind::kModified, id, std::move(state)});
}

void UndoLog::recordCreated(const AcDbObjectId& id) { add(Record{Record::Kind::kCreated, id, {}}); }

void UndoLog::recordErased(const AcDbObjectId& id, bool erasing)
{
    add(Record{Record::Kind::kErased, id, {}, erasing});
}

void UndoLog::beginGroup()
{
    if (m_openGroups++ == 0)
        m_groups.emplace_back();
}

void UndoLog::endGroup()
{
    if (m_openGroups == 0)
        return;
    // If the outermost group recorded nothing it is dropped, so hasUndo never reports an empty
    // step.
    if (--m_openGroups == 0 && m_groups.back().empty())
        m_groups.pop_back();
}

bool UndoLog::hasUndo() const { return !m_groups.empty() && !m_groups.back().empty(); }

void UndoLog::clear()
{
    m_groups.clear();
    m_openGroups = 0;
}

Acad::ErrorStatus UndoLog::playBack(const Record& record)
{
    AcDbObject* object = objectOf(record.id);
    if (object == nullptr)
        return Acad::eNullObjectPointer;
    switch (record.kind) {
    case Record::Kind::kCreated:
        AcDbObjectAccess::setErased(*object, true);
        break;
    case Record::Kind::kErased:
        // Undoing an erase sets the opposite of the erasing flag that was recorded.
        AcDbObjectAccess::setErased(*object, !record.erasing);
        break;
    case Record::Kind::kModified: {
        AcDbDwgStreamFiler filer(record.state, AcDb::kUndoFiler, record.id.database());
        AcDbObjectAccess::beginRestore(*object);
        const Acad::ErrorStatus status = object->dwgInFields(&filer);
        AcDbObjectAccess::endRestore(*object);
        return status;
    }
    }
    return Acad::eOk;
}

Acad::ErrorStatus UndoLog::undo()
{
    // Undo is refused while a group is open. It also stops before any playback if an object of the
    // group is still open, so nothing is half restored.
    if (m_openGroups != 0)
        return Acad::eNotApplicable;
    if (!hasUndo())
        return Acad::eNothingToUndo;
    ++m_changes;
    const std::vector<Record>& group = m_groups.back();
    for (const Record& record : group)
        if (const AcDbObject* object = objectOf(record.id); object != nullptr && AcDbObjectAccess::isOpen(*object))
            return AcDbObjectAccess::isOpenForWrite(*object) ? Acad::eWasOpenedForWrite
                                                             : Acad::eWasOpenedForRead;
    Acad::ErrorStatus result = Acad::eOk;
    {
        // Playback changes objects itself, and the suspension keeps those changes from becoming
        // new undo records.
        Suspension quiet(*this);
        // Records play last first, so an object saved twice ends in its earliest saved state.
        for (auto record = group.rbegin(); record != group.rend(); ++record)
            if (const Acad::ErrorStatus status = playBack(*record); status != Acad::eOk)
                result = status;
    }
    // The group is dropped even when some records failed, and the last failing status is returned.
    m_groups.pop_back();
    return result;
}

} // namespace cadhost
