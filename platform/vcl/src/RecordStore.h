// The rows that the cursors of one client dataset (and its clones) share,
// with the change log kept in the rows themselves.
#pragma once

#include <QDateTime>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vcl/DBClient.h"

namespace vcl::detail {

struct RowEntry {
    std::uint64_t id = 0;
    std::vector<QVariant> values;
    TUpdateStatus status = TUpdateStatus::usUnmodified;
    // The values before the first logged change of a modified or deleted row.
    std::vector<QVariant> original;
    // The order of the row's first logged change; 0 when it is not logged.
    std::uint64_t change = 0;
};

struct RecordStore {
    std::vector<TFieldDef> columns;
    // In storage order; deleted rows stay (status usDeleted) until the log is merged.
    std::vector<std::unique_ptr<RowEntry>> rows;
    std::unordered_map<std::uint64_t, RowEntry*> byId;
    std::uint64_t nextId = 1;
    std::uint64_t nextChange = 1;
    std::vector<TClientDataSet*> cursors;
    // Rows or log changed since the store was read from or written to its file.
    bool unsaved = false;

    // A new row at storage index at (the end when at is past it).
    RowEntry& add(std::vector<QVariant> values, std::size_t at = SIZE_MAX);
    void remove(RowEntry& row);
    RowEntry* find(std::uint64_t id) const;
    std::size_t indexOf(const RowEntry& row) const;
    // By name, ignoring ASCII case; -1 when there is none.
    int columnOf(const std::string& name) const;
    void log(RowEntry& row, TUpdateStatus status);
    // Takes the row out of the log, as it stands now.
    static void unlog(RowEntry& row);
    // Marks the store unsaved and tells every cursor but the one that made the change.
    void changed(const TClientDataSet* by);
    // The logged rows in the order of their first change.
    std::vector<RowEntry*> logged() const;
};

bool SameName(const std::string& a, const std::string& b);

// The error of a field name that names no field of the dataset.
[[noreturn]] inline void fieldNotFound(const std::string& name)
{
    throw EDatabaseError(Format("Field '%s' not found", name));
}

// Dates and times are kept as wall times in UTC form, so that reading a file
// does no zone arithmetic; the dataset gives them out as local times.
inline QDateTime StoredDateTime(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }
inline QVariant Exposed(const QVariant& value)
{
    if (value.typeId() != QMetaType::QDateTime)
        return value;
    const QDateTime moment = value.toDateTime();
    return QDateTime(moment.date(), moment.time());
}

// Converts a value to what a column of the kind holds: EConvertError when it
// cannot. A text field takes an empty text as null and keeps at most size
// characters.
QVariant ToFieldValue(const QVariant& value, TFieldType type, int size, const std::string& fieldName);

// The saved forms of a data packet. The reader recognises the form by the
// content and raises EDatabaseError with what is wrong; the writer raises
// EDatabaseError when the file cannot be written whole.
std::shared_ptr<RecordStore> ReadDataPacket(const QByteArray& content);
QByteArray WriteDataPacket(const RecordStore& store, TDataPacketFormat format);

} // namespace vcl::detail
