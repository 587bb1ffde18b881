/*
 * Puts the dataset through its edit cycle. Edit, Insert and Append copy or blank a buffer and
 * switch state. Post writes the buffer into the store and records the change status that
 * ApplyUpdates later reads as the delta. Cancel drops the buffer. Delete and EmptyDataSet act on
 * the store at once. Each method that changes the store calls store_->changed(this) so that the
 * other cursors sharing it can react, while this cursor fixes its own view in place.
 */
#include "vcl/DBClient.h"

#include <algorithm>

#include "RecordStore.h"

using vcl::detail::RowEntry;

// --- Editing

void TClientDataSet::Edit()
{
    checkModifiable();
    // Calling Edit while already editing or inserting is a no-op.
    if (state_ != TDataSetState::dsBrowse)
        return;
    const RowEntry* row = currentRow();
    if (!row)
        throw EDatabaseError("Cannot perform this operation on an empty dataset");
    buffer_ = row->values;
    setState(TDataSetState::dsEdit);
}

void TClientDataSet::Insert()
{
    checkModifiable();
    checkBrowsable();
    beginNew(false);
}

void TClientDataSet::Append()
{
    checkModifiable();
    checkBrowsable();
    beginNew(true);
}

void TClientDataSet::beginNew(bool append)
{
    ensureView();
    buffer_.assign(store_->columns.size(), QVariant());
    // Index in the view where the new row will appear. With 4 rows and position 1, Insert gives 1,
    // while Append or an empty view gives 4.
    insertAt_ = append || position_ < 0 ? static_cast<int>(view_.size()) : position_;
    setState(TDataSetState::dsInsert);
    notifyData();
    if (OnNewRecord) {
        try {
            OnNewRecord(*this);
        } catch (...) {
            // Returns to browse state before rethrowing, so a failing handler does not leave the
            // dataset in insert mode.
            Cancel();
            throw;
        }
    }
}

void TClientDataSet::Post()
{
    checkActive();
    if (state_ == TDataSetState::dsBrowse)
        return;
    for (const auto& field : fields_)
        if (field->Required && buffer_[static_cast<std::size_t>(field->column_)].isNull())
            throw EDatabaseError(Format("Field '%s' must have a value", field->FieldName()));

    bool altered = true;
    if (state_ == TDataSetState::dsInsert) {
        for (std::size_t column = 0; column < store_->columns.size(); ++column) {
            if (store_->columns[column].DataType != TFieldType::ftAutoInc || !buffer_[column].isNull())
                continue;
            // Fills only an empty auto-increment column. It takes the highest value in every
            // stored row, including rows marked deleted or hidden by the filter, plus one:
            // existing 3 and 7 give 8, and no values give 1.
            int next = 1;
            for (const auto& row : store_->rows)
                if (!row->values[column].isNull())
                    next = std::max(next, row->values[column].toInt() + 1);
            buffer_[column] = next;
        }
        // Converts the view slot into the store index of the row that currently sits there. Past
        // the end, SIZE_MAX makes add append.
        const std::size_t at = insertAt_ < static_cast<int>(view_.size()) ? store_->indexOf(*view_[static_cast<std::size_t>(insertAt_)])
                                                                            : SIZE_MAX;
        RowEntry& row = store_->add(std::move(buffer_), at);
        store_->log(row, TUpdateStatus::usInserted);
        currentId_ = row.id;
        // currentId_ is already the new row's id, so if the filter hides it, the rebuild falls
        // back to a clamped position.
        if (passesFilter(row)) {
            view_.insert(view_.begin() + insertAt_, &row);
            position_ = insertAt_;
        } else {
            rebuildView();
        }
    } else {
        RowEntry* row = currentRow();
        if (!row)
            throw EDatabaseError("Record not found or changed by another user");
        // An unchanged buffer logs nothing and does not notify the other cursors.
        if (buffer_ != row->values) {
            // original is captured only on the first change, so it keeps the values from before
            // any edit. A row with status usInserted keeps that status.
            if (row->status == TUpdateStatus::usUnmodified) {
                row->original = row->values;
                store_->log(*row, TUpdateStatus::usModified);
            } else if (row->status == TUpdateStatus::usModified && buffer_ == row->original) {
                store_->unlog(*row); // changed back to what it was: nothing left to log
            }
            row->values = std::move(buffer_);
            // Only a filter can make the new values hide the row.
            if (condition_)
                rebuildView();
        } else {
            altered = false;
        }
    }
    buffer_.clear();
    insertAt_ = -1;
    setState(TDataSetState::dsBrowse);
    if (altered)
        store_->changed(this);
    notifyData();
}

void TClientDataSet::Cancel()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    buffer_.clear();
    insertAt_ = -1;
    setState(TDataSetState::dsBrowse);
    notifyData();
}

void TClientDataSet::Delete()
{
    checkModifiable();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // Any pending edit is discarded first, so the row is deleted with its stored values.
    Cancel();
    RowEntry* row = currentRow();
    if (!row)
        throw EDatabaseError("Cannot perform this operation on an empty dataset");
    view_.erase(view_.begin() + position_);
    // A row inserted since the last apply simply disappears. Other rows stay in the store, marked
    // deleted with their original values restored, so the delta can still report them.
    if (row->status == TUpdateStatus::usInserted) {
        store_->remove(*row);
    } else {
        if (row->status == TUpdateStatus::usUnmodified)
            row->original = row->values;
        row->values = row->original;
        store_->log(*row, TUpdateStatus::usDeleted);
    }
    // The same index now holds the following row, or the new last row if the deleted row was at
    // the end.
    position_ = std::min(position_, static_cast<int>(view_.size()) - 1);
    currentId_ = position_ >= 0 ? view_[static_cast<std::size_t>(position_)]->id : 0;
    eof_ = view_.empty();
    store_->changed(this);
    notifyData();
    notifyScroll();
}

void TClientDataSet::EmptyDataSet()
{
    checkModifiable();
    Cancel();
    // Rows are dropped from the store directly, with no usDeleted entries logged for them.
    store_->rows.clear();
    store_->byId.clear();
    view_.clear();
    position_ = -1;
    currentId_ = 0;
    bof_ = eof_ = true;
    store_->changed(this);
    notifyData();
}
