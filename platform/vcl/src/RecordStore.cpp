/*
 * Holds the rows shared by every cursor on one dataset. The rows themselves stay in store order in
 * rows, while byId finds them by id. Each row carries its own change log: a status, its original
 * values and a change number that orders the log. changed tells every other cursor on the store to
 * react. ToFieldValue converts any incoming value to a column's type, and it throws when the value
 * does not fit.
 */
#include "RecordStore.h"
#include "vcl/SysUtils.h"

#include <QDateTime>

#include <algorithm>

namespace vcl::detail {

RowEntry& RecordStore::add(std::vector<QVariant> values, std::size_t at)
{
    auto row = std::make_unique<RowEntry>();
    // Ids come from an increasing counter, and a removed row's id is not handed out again.
    row->id = nextId++;
    row->values = std::move(values);
    RowEntry& added = *row;
    byId.emplace(added.id, &added);
    // Any at at or past the end, such as SIZE_MAX, appends.
    if (at >= rows.size())
        rows.push_back(std::move(row));
    else
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return added;
}

void RecordStore::remove(RowEntry& row)
{
    byId.erase(row.id);
    // The RowEntry is freed here, so any pointer to it, including a view's, must be dropped.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(indexOf(row)));
}

RowEntry* RecordStore::find(std::uint64_t id) const
{
    const auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
}

std::size_t RecordStore::indexOf(const RowEntry& row) const
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& entry) { return entry.get() == &row; });
    // Gives rows.size() for a row that is not in the store.
    return static_cast<std::size_t>(found - rows.begin());
}

int RecordStore::columnOf(const std::string& name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (SameName(columns[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

void RecordStore::log(RowEntry& row, TUpdateStatus status)
{
    // The change number is assigned once, so a modified row that is later deleted keeps its place
    // in the log order.
    if (row.change == 0)
        row.change = nextChange++;
    row.status = status;
}

void RecordStore::unlog(RowEntry& row)
{
    row.status = TUpdateStatus::usUnmodified;
    row.original.clear();
    row.change = 0;
}

void RecordStore::changed(const TClientDataSet* by)
{
    unsaved = true;
    // Skips the cursor that made the change, which fixes its own view.
    for (TClientDataSet* cursor : cursors)
        if (cursor != by)
            cursor->storeChanged();
}

std::vector<RowEntry*> RecordStore::logged() const
{
    std::vector<RowEntry*> result;
    for (const auto& row : rows)
        if (row->status != TUpdateStatus::usUnmodified)
            result.push_back(row.get());
    // Returns the rows in the order they were first changed: change 2 before change 5.
    std::sort(result.begin(), result.end(), [](const RowEntry* a, const RowEntry* b) { return a->change < b->change; });
    return result;
}

bool SameName(const std::string& a, const std::string& b)
{
    return SameText(a, b);
}

namespace {

[[noreturn]] void cannotConvert(const QVariant& value, const char* kind)
{
    throw EConvertError(Format("'%s' is not a valid %s value", value.toString().toStdString(), kind));
}

int toInteger(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const auto number = TryStrToInt64(value.toString().toStdString());
        // Text must parse as a whole number within 32 bits, so "3000000000" throws.
        if (!number || *number < INT32_MIN || *number > INT32_MAX)
            cannotConvert(value, "integer");
        return static_cast<int>(*number);
    }
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < INT32_MIN || number > INT32_MAX)
        cannotConvert(value, "integer");
    return static_cast<int>(number);
}

QDateTime toDateTime(const QVariant& value)
{
    QDateTime result;
    if (value.typeId() == QMetaType::QDateTime)
        result = value.toDateTime();
    else if (value.typeId() == QMetaType::QDate)
        result = QDateTime(value.toDate(), QTime(0, 0));
    else if (value.typeId() == QMetaType::QString)
        result = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!result.isValid())
        cannotConvert(value, "date and time");
    return StoredDateTime(result.date(), result.time());
}

bool toBoolean(const QVariant& value)
{
    // Text must read true or false, compared with SameText. Other types need a bool conversion in
    // Qt.
    if (value.typeId() == QMetaType::QString) {
        const std::string text = value.toString().toStdString();
        if (SameText(text, "true"))
            return true;
        if (SameText(text, "false"))
            return false;
        cannotConvert(value, "boolean");
    }
    if (!value.canConvert<bool>())
        cannotConvert(value, "boolean");
    return value.toBool();
}

} // namespace

QVariant ToFieldValue(const QVariant& value, TFieldType type, int size, const std::string& fieldName)
{
    if (value.isNull())
        return {};
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
        return toInteger(value);
    case TFieldType::ftString:
    case TFieldType::ftWideString: {
        QString text = value.toString();
        // Empty text is stored as null, so a Required check rejects it.
        if (text.isEmpty())
            return {};
        // With size 5, "abcdefg" becomes "abcde". A size of 0 or less means no limit.
        if (size > 0 && text.size() > size)
            text.truncate(size);
        return text;
    }
    case TFieldType::ftDateTime:
        return toDateTime(value);
    case TFieldType::ftBoolean:
        return toBoolean(value);
    case TFieldType::ftBlob:
        return value.toByteArray();
    }
    throw EDatabaseError(Format("Field '%s' is of an unknown kind", fieldName));
}

} // namespace vcl::detail
