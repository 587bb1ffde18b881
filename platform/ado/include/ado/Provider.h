// The provider between a database dataset and client datasets: it fills a
// client dataset with every row of its dataset, and applies a client
// dataset's logged changes in one transaction of the dataset's connection.
#pragma once

#include "ado/ADODB.h"
#include "vcl/DBClient.h"

#include <functional>

class TDataSetProvider : public TCustomProvider {
public:
    TCustomADODataSet* DataSet = nullptr;
    // A read-only provider refuses to apply changes.
    bool ReadOnly = false;
    // The columns that identify a row, marked as the key of the packet.
    std::vector<std::string> KeyFields;

    // Called for each logged record while its changes are applied; the
    // handler carries the record out and sets applied. A record it leaves
    // unapplied, or for which it raises, fails with the reason.
    using UpdateRecordHandler = std::function<void(TDeltaRecord& record, TUpdateKind kind, bool& applied)>;
    UpdateRecordHandler BeforeUpdateRecord;

    // The dataset's parameters, with their values.
    std::vector<TParam> GetParams() override;
    // Sets the dataset's parameters from params (by name), opens it, and
    // gives its columns and rows; the dataset is closed again.
    TDataPacket GetRecords(const std::vector<TParam>& params) override;
    // Every record in one transaction: committed when no more than maxErrors
    // failed (any number when negative), otherwise rolled back, so that the
    // database keeps nothing of it.
    int ApplyUpdates(TDelta& delta, int maxErrors) override;
};

// The client dataset's field kind for a column kind the database reports.
TFieldType FieldTypeOf(QMetaType::Type kind);
