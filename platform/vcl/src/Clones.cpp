/*
 * Makes one dataset a second cursor on another's row store. storeChanged marks the view stale, so
 * it is rebuilt lazily when next read.
 */
#include "vcl/DBClient.h"

// --- Clones: cursors that share one row store

void TClientDataSet::CloneCursor(TClientDataSet& source, bool reset, bool keepSettings)
{
    source.checkActive();
    Close();
    // With neither flag, filter, filtering and read-only are copied from the source. With reset,
    // the filter is cleared. With keepSettings alone, this dataset's own settings stay.
    if (!reset && !keepSettings) {
        filter_ = source.filter_;
        filtered_ = source.filtered_;
        readOnly_ = source.readOnly_;
    } else if (reset) {
        filter_.clear();
        filtered_ = false;
    }
    openStore(source.store_);
}

void TClientDataSet::storeChanged()
{
    // Only a flag is set here, so the view is rebuilt at most once, the next time it is needed.
    viewStale_ = true;
    notifyData();
}
