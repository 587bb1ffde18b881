/*
 * Exposes a client dataset's change log. Each row in the shared store carries a status and its
 * original values beside its current ones. Delta turns the logged rows into TDeltaRecord objects
 * that share one copy of the field list. MergeChangeLog makes the current values final, and
 * CancelUpdates rolls them back. Both notify the store once, after all rows are handled.
 */
#include "vcl/DBClient.h"

#include <algorithm>

#include "RecordStore.h"

using vcl::detail::RowEntry;
using vcl::detail::SameName;
using vcl::detail::fieldNotFound;

// --- TDeltaRecord

TDeltaRecord::TDeltaRecord(std::shared_ptr<const std::vector<TFieldDef>> fields, TUpdateKind kind, std::uint64_t row,
                           std::vector<QVariant> oldValues, std::vector<std::optional<QVariant>> newValues)
    : fields_(std::move(fields)), kind_(kind), row_(row), old_(std::move(oldValues)), new_(std::move(newValues)),
      returned_(fields_->size())
{
    // Values are passed through Exposed on the way in, so the accessors below return them as
    // stored.
    for (QVariant& value : old_)
        value = vcl::detail::Exposed(value);
    for (auto& value : new_)
        if (value)
            *value = vcl::detail::Exposed(*value);
}

int TDeltaRecord::indexOf(const std::string& field) const
{
    // An unknown name goes to fieldNotFound, so the accessors below never index with -1.
    for (std::size_t i = 0; i < fields_->size(); ++i)
        if (SameName((*fields_)[i].Name, field))
            return static_cast<int>(i);
    fieldNotFound(field);
}

QVariant TDeltaRecord::OldValue(const std::string& field) const { return old_[static_cast<std::size_t>(indexOf(field))]; }

std::optional<QVariant> TDeltaRecord::NewValue(const std::string& field) const
{
    // An empty optional means the record has no new value for that field: an unchanged field of a
    // modification, or any field of a deletion.
    return new_[static_cast<std::size_t>(indexOf(field))];
}

QVariant TDeltaRecord::Value(const std::string& field) const
{
    const auto index = static_cast<std::size_t>(indexOf(field));
    // Gives the new value where the record has one, and otherwise the old value.
    return new_[index] ? *new_[index] : old_[index];
}

void TDeltaRecord::SetValue(const std::string& field, const QVariant& value)
{
    // Stores into a separate list kept per field. Old and new values stay as they were.
    returned_[static_cast<std::size_t>(indexOf(field))] = value;
}

// --- The change log

int TClientDataSet::ChangeCount() const
{
    if (!Active())
        return 0;
    // Counts over all rows in the store, not the filtered view, so rows hidden by a filter and
    // deleted rows that have not yet been merged are included.
    return static_cast<int>(std::count_if(store_->rows.begin(), store_->rows.end(),
                                          [](const auto& row) { return row->status != TUpdateStatus::usUnmodified; }));
}

TUpdateStatus TClientDataSet::UpdateStatus() const
{
    // A row being inserted reports usInserted before it is posted.
    if (state_ == TDataSetState::dsInsert)
        return TUpdateStatus::usInserted;
    const RowEntry* row = Active() ? currentRow() : nullptr;
    return row ? row->status : TUpdateStatus::usUnmodified;
}

TDelta TClientDataSet::Delta() const
{
    checkActive();
    TDelta delta;
    delta.Fields = store_->columns;
    const auto fields = std::make_shared<const std::vector<TFieldDef>>(store_->columns);
    const std::size_t columns = delta.Fields.size();
    // Each record receives the row's id, so it can be matched with its row in the store.
    for (const RowEntry* row : store_->logged()) {
        std::vector<std::optional<QVariant>> newValues(columns);
        switch (row->status) {
        case TUpdateStatus::usInserted:
            for (std::size_t i = 0; i < columns; ++i)
                newValues[i] = row->values[i];
            // Insertions have all old values null and every new value present.
            delta.Records.emplace_back(fields, TUpdateKind::ukInsert, row->id, std::vector<QVariant>(columns), std::move(newValues));
            break;
        case TUpdateStatus::usModified:
            // A modification lists as new only the columns whose current value differs from the
            // original.
            for (std::size_t i = 0; i < columns; ++i)
                if (row->values[i] != row->original[i])
                    newValues[i] = row->values[i];
            delta.Records.emplace_back(fields, TUpdateKind::ukModify, row->id, row->original, std::move(newValues));
            break;
        case TUpdateStatus::usDeleted:
            delta.Records.emplace_back(fields, TUpdateKind::ukDelete, row->id, row->original, std::move(newValues));
            break;
        case TUpdateStatus::usUnmodified:
            break;
        }
    }
    return delta;
}

void TClientDataSet::MergeChangeLog()
{
    checkBrowsable();
    // The logged rows are taken as a separate vector first, so removing rows from the store does
    // not disturb the loop.
    const std::vector<RowEntry*> logged = store_->logged();
    if (logged.empty())
        return;
    for (RowEntry* row : logged) {
        // Deleted rows now leave the store for good. Every other row stays, with its change
        // cleared from the log.
        if (row->status == TUpdateStatus::usDeleted)
            store_->remove(*row);
        else
            store_->unlog(*row);
    }
    // The store is notified once, after all rows are handled. An empty log returns early, without
    // any notification.
    store_->changed(nullptr);
}

void TClientDataSet::CancelUpdates()
{
    checkActive();
    // Any pending edit or insert is cancelled first, so it is not left over a row being rolled
    // back.
    Cancel();
    const std::vector<RowEntry*> logged = store_->logged();
    if (logged.empty())
        return;
    for (RowEntry* row : logged) {
        // Rows inserted since the last merge are removed. Modified and deleted rows get their
        // original values back.
        if (row->status == TUpdateStatus::usInserted) {
            store_->remove(*row);
            continue;
        }
        row->values = row->original;
        store_->unlog(*row);
    }
    store_->changed(nullptr);
}
