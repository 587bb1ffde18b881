/*
 * Keeps a filtered list of row pointers over the shared record store and moves a cursor along it.
 * The view is rebuilt lazily whenever viewStale_ is set, and the cursor is tracked both by
 * position_ and by currentId_, so a rebuild can find the same record again. Every move goes
 * through moveTo, which clamps the index, refreshes currentId_ and signals a scroll only when the
 * position really changes. First, Last, Next and Prior then set bof_ and eof_ themselves.
 * Bookmarks are row ids, so they stay valid across rebuilds while the row stays visible.
 */
#include "vcl/DBClient.h"

#include <algorithm>

#include "RecordStore.h"

using vcl::detail::RowEntry;

// --- The rows a cursor sees

void TClientDataSet::rebuildView() const
{
    viewStale_ = false;
    view_.clear();
    if (!store_)
        return;
    view_.reserve(store_->rows.size());
    for (const auto& row : store_->rows)
        if (passesFilter(*row))
            view_.push_back(row.get());
    // Stays on the same record if it is still visible. Otherwise keeps the old index, clamped to
    // the new end: a view that shrinks from 5 rows to 3 moves position 4 to 2. An empty view gives
    // -1.
    const int index = viewIndexOf(currentId_);
    if (index >= 0)
        position_ = index;
    else
        position_ = std::min(position_, static_cast<int>(view_.size()) - 1);
    // Handles a cursor that had no row before, such as position -1 on a first build, once rows
    // appear.
    if (position_ < 0 && !view_.empty())
        position_ = 0;
    currentId_ = position_ >= 0 ? view_[static_cast<std::size_t>(position_)]->id : 0;
}

void TClientDataSet::ensureView() const
{
    if (viewStale_)
        rebuildView();
}

int TClientDataSet::viewIndexOf(std::uint64_t id) const
{
    if (id == 0)
        return -1;
    // Checks the current row first, which is the common case, before the linear search.
    if (position_ >= 0 && position_ < static_cast<int>(view_.size()) && view_[static_cast<std::size_t>(position_)]->id == id)
        return position_;
    const auto found = std::find_if(view_.begin(), view_.end(), [id](const RowEntry* row) { return row->id == id; });
    return found == view_.end() ? -1 : static_cast<int>(found - view_.begin());
}

RowEntry* TClientDataSet::currentRow() const
{
    ensureView();
    return position_ >= 0 ? view_[static_cast<std::size_t>(position_)] : nullptr;
}

// --- Navigation

void TClientDataSet::moveTo(int index)
{
    ensureView();
    const int last = static_cast<int>(view_.size()) - 1;
    // The lower bound min(0, last) keeps std::clamp's bounds ordered on an empty view, where last
    // is -1 and the index becomes -1. With 3 rows, 7 becomes 2 and -5 becomes 0.
    index = std::clamp(index, std::min(0, last), last);
    const bool moved = index != position_;
    position_ = index;
    currentId_ = index >= 0 ? view_[static_cast<std::size_t>(index)]->id : 0;
    if (moved)
        notifyScroll();
}

void TClientDataSet::First()
{
    checkBrowsable();
    moveTo(0);
    // Set after moveTo, so they are not reset by the move. eof_ is true only when there are no
    // rows.
    bof_ = true;
    eof_ = view_.empty();
}

void TClientDataSet::Last()
{
    checkBrowsable();
    moveTo(static_cast<int>(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
}

void TClientDataSet::Next()
{
    checkBrowsable();
    ensureView();
    bof_ = false;
    // On the last row Next does not move and only raises eof_. Prior below mirrors this for bof_.
    if (position_ + 1 < static_cast<int>(view_.size())) {
        moveTo(position_ + 1);
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void TClientDataSet::Prior()
{
    checkBrowsable();
    ensureView();
    eof_ = false;
    if (position_ > 0) {
        moveTo(position_ - 1);
        bof_ = false;
    } else {
        bof_ = true;
    }
}

void TClientDataSet::MoveBy(int distance)
{
    // Steps one row at a time so that bof_ and eof_ end up as Next and Prior leave them. Each step
    // can emit its own scroll signal.
    for (; distance > 0; --distance)
        Next();
    for (; distance < 0; ++distance)
        Prior();
}

bool TClientDataSet::Bof() const
{
    ensureView();
    return bof_ || view_.empty();
}

bool TClientDataSet::Eof() const
{
    ensureView();
    return eof_ || view_.empty();
}

int TClientDataSet::RecordCount() const
{
    if (!Active())
        return 0;
    ensureView();
    return static_cast<int>(view_.size());
}

int TClientDataSet::RecNo() const
{
    if (!Active())
        return 0;
    ensureView();
    // One-based. An empty view has position_ -1, so it gives 0.
    return position_ + 1;
}

void TClientDataSet::SetRecNo(int recNo)
{
    checkBrowsable();
    moveTo(recNo - 1);
    // Out-of-range record numbers are clamped by moveTo rather than rejected.
    bof_ = eof_ = false;
}

TClientDataSet::TBookmark TClientDataSet::GetBookmark() const
{
    const RowEntry* row = Active() ? currentRow() : nullptr;
    // 0 means no record. viewIndexOf never matches id 0, so such a bookmark is never valid.
    return row ? row->id : 0;
}

bool TClientDataSet::BookmarkValid(TBookmark bookmark) const
{
    if (!Active())
        return false;
    ensureView();
    return viewIndexOf(bookmark) >= 0;
}

void TClientDataSet::GotoBookmark(TBookmark bookmark)
{
    checkBrowsable();
    ensureView();
    const int index = viewIndexOf(bookmark);
    // Fails for rows that were deleted or filtered out since the bookmark was taken.
    if (index < 0)
        throw EDatabaseError("Record not found");
    moveTo(index);
    bof_ = eof_ = false;
}
