/*
 * Tells data-aware controls about changes and maps a grid's display rows to the cursor's view.
 * Data and scroll signals are held back while DisableControls has been called more often than
 * EnableControls, and each is emitted at most once when the count returns to zero. While
 * inserting, the display shows the edit buffer as an extra row at insertAt_, and rows below it
 * shift down by one.
 */
#include "vcl/DBClient.h"

#include "RecordStore.h"

// --- Data-aware controls

void TClientDataSet::notifyData()
{
    if (controlsDisabled_ > 0)
        pendingData_ = true;
    else
        emit dataChanged();
}

void TClientDataSet::notifyScroll()
{
    if (controlsDisabled_ > 0)
        pendingScroll_ = true;
    else
        emit scrolled();
}

void TClientDataSet::DisableControls() { ++controlsDisabled_; }

void TClientDataSet::EnableControls()
{
    // An unmatched EnableControls at zero is ignored. Pending signals are sent only when the last
    // disable is released, data before scroll.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    if (std::exchange(pendingData_, false))
        emit dataChanged();
    if (std::exchange(pendingScroll_, false))
        emit scrolled();
}

int TClientDataSet::DisplayRowCount() const
{
    // Counts the pending new row as well.
    return RecordCount() + (state_ == TDataSetState::dsInsert ? 1 : 0);
}

int TClientDataSet::DisplayCurrentRow() const
{
    if (!Active())
        return -1;
    ensureView();
    return state_ == TDataSetState::dsInsert ? insertAt_ : position_;
}

QVariant TClientDataSet::DisplayValue(int row, int fieldIndex) const
{
    if (!Active())
        return {};
    ensureView();
    const auto column = static_cast<std::size_t>(Fields(fieldIndex).column_);
    if (state_ == TDataSetState::dsInsert) {
        // With insertAt_ 2, display row 2 is the buffer and display row 3 is view_[2].
        if (row == insertAt_)
            return vcl::detail::Exposed(buffer_[column]);
        if (row > insertAt_)
            --row;
    } else if (state_ == TDataSetState::dsEdit && row == position_) {
        return vcl::detail::Exposed(buffer_[column]);
    }
    if (row < 0 || row >= static_cast<int>(view_.size()))
        return {};
    return vcl::detail::Exposed(view_[static_cast<std::size_t>(row)]->values[column]);
}

TClientDataSet::TBookmark TClientDataSet::DisplayBookmark(int row) const
{
    if (!Active())
        return 0;
    ensureView();
    if (state_ == TDataSetState::dsInsert) {
        // The row being inserted has no bookmark yet.
        if (row == insertAt_)
            return 0;
        if (row > insertAt_)
            --row;
    }
    return row >= 0 && row < static_cast<int>(view_.size()) ? view_[static_cast<std::size_t>(row)]->id : 0;
}

void TClientDataSet::MoveToDisplayRow(int row)
{
    checkActive();
    ensureView();
    if (state_ == TDataSetState::dsInsert) {
        // Clicking the row being inserted or edited leaves the cursor alone.
        if (row == insertAt_)
            return;
        if (row > insertAt_)
            --row;
    }
    if (row < 0 || row >= static_cast<int>(view_.size()))
        return;
    const std::uint64_t target = view_[static_cast<std::size_t>(row)]->id;
    if (state_ == TDataSetState::dsEdit && row == position_)
        return;
    // Any other row requires leaving edit or insert state first, which checkBrowsable enforces.
    checkBrowsable();
    const int index = viewIndexOf(target);
    if (index >= 0)
        moveTo(index);
    bof_ = eof_ = false;
}

// --- TDataSource

void TDataSource::SetDataSet(TClientDataSet* dataSet)
{
    // Emits only on a real change.
    if (dataSet_ == dataSet)
        return;
    dataSet_ = dataSet;
    emit dataSetChanged();
}
