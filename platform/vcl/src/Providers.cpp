/*
 * Connects a dataset to its provider. ApplyUpdates sends the logged changes as a delta and then
 * merges the records the provider applied back into the store. FetchParams copies the provider's
 * parameters into Params.
 */
#include "vcl/DBClient.h"

#include "RecordStore.h"

using vcl::detail::RowEntry;
using vcl::detail::ToFieldValue;

// --- Providers

void TClientDataSet::FetchParams()
{
    if (!provider_)
        throw EDatabaseError("Missing data provider or data packet");
    Params = provider_->GetParams();
}

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    checkBrowsable();
    if (!provider_)
        throw EDatabaseError("Missing data provider or data packet");
    TDelta delta = Delta();
    if (delta.Records.empty())
        return 0;
    const int errors = provider_->ApplyUpdates(delta, maxErrors);
    // A negative maxErrors means no limit. With maxErrors 0 and one error, nothing is merged and
    // every change stays logged.
    if (maxErrors >= 0 && errors > maxErrors)
        return errors;
    for (const TDeltaRecord& record : delta.Records)
        if (record.Applied)
            merge(record);
    // Merging can remove rows, so the view is marked stale instead of patched.
    viewStale_ = true;
    store_->changed(this);
    notifyData();
    return errors;
}

void TClientDataSet::merge(const TDeltaRecord& record)
{
    RowEntry* row = store_->find(record.row());
    if (!row)
        return;
    if (record.UpdateKind() == TUpdateKind::ukDelete) {
        store_->remove(*row);
        return;
    }
    // Only columns the provider returned a value for are overwritten, after conversion to the
    // column's type.
    for (std::size_t i = 0; i < store_->columns.size(); ++i)
        if (const auto& value = record.returned()[i]) {
            const TFieldDef& column = store_->columns[i];
            row->values[i] = ToFieldValue(*value, column.DataType, column.Size, column.Name);
        }
    store_->unlog(*row);
}
