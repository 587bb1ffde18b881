/*
 * Connects a client's data packets to an ADO dataset. GetParams reports the dataset's parameters
 * as field types, and GetRecords sets them, reruns the dataset and hands its columns and rows over
 * as a packet. ApplyUpdates passes each changed record to the BeforeUpdateRecord handler inside
 * one transaction. FieldTypeOf and parameterKind translate between QMetaType kinds and TFieldType
 * in the two directions.
 */
#include "ado/Provider.h"

#include "vcl/SysUtils.h"

#include <QDateTime>

#include <algorithm>

namespace {

TCustomADODataSet& dataSetOf(TCustomADODataSet* dataSet)
{
    // Each public method goes through here, so a missing dataset surfaces as EDatabaseError.
    if (!dataSet)
        throw EDatabaseError("The provider has no dataset");
    return *dataSet;
}

// A value of a parameter as the database layer binds it.
QMetaType::Type parameterKind(TFieldType type)
{
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
        return QMetaType::Int;
    case TFieldType::ftString:
    case TFieldType::ftWideString:
        return QMetaType::QString;
    case TFieldType::ftDateTime:
        return QMetaType::QDateTime;
    case TFieldType::ftBoolean:
        return QMetaType::Bool;
    case TFieldType::ftBlob:
        return QMetaType::QByteArray;
    }
    // Reached only for a value outside the listed enumerators; such a parameter binds as text.
    return QMetaType::QString;
}

} // namespace

TFieldType FieldTypeOf(QMetaType::Type kind)
{
    switch (kind) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TFieldType::ftInteger;
    case QMetaType::Bool:
        return TFieldType::ftBoolean;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return TFieldType::ftDateTime;
    case QMetaType::QByteArray:
        return TFieldType::ftBlob;
    // Doubles, times and every other kind fall to ftWideString.
    default:
        return TFieldType::ftWideString;
    }
}

std::vector<TParam> TDataSetProvider::GetParams()
{
    const TParameters& parameters = dataSetOf(DataSet).Parameters;
    std::vector<TParam> params;
    for (int i = 0; i < parameters.Count(); ++i)
        params.push_back(TParam{parameters[i].Name, FieldTypeOf(parameters[i].DataType), parameters[i].Value});
    return params;
}

TDataPacket TDataSetProvider::GetRecords(const std::vector<TParam>& params)
{
    TCustomADODataSet& dataSet = dataSetOf(DataSet);
    for (const TParam& param : params) {
        // ParamByName throws for a name the dataset lacks, before the dataset runs.
        TParameter& parameter = dataSet.Parameters.ParamByName(param.Name);
        parameter.DataType = parameterKind(param.DataType);
        parameter.Value = param.Value;
    }
    // Close before Open, since Open does nothing on an active dataset.
    dataSet.Close();
    dataSet.Open();
    TDataPacket packet;
    for (const TADOColumn& column : dataSet.Columns()) {
        TFieldDef field;
        field.Name = column.Name;
        field.DataType = FieldTypeOf(column.Kind);
        field.Size = field.DataType == TFieldType::ftWideString ? column.Size : 0;
        // Key fields match by name without regard to case.
        field.InKey = std::any_of(KeyFields.begin(), KeyFields.end(),
                                  [&](const std::string& key) { return SameText(key, column.Name); });
        packet.Fields.push_back(std::move(field));
    }
    // TakeRows leaves the dataset closed.
    packet.Rows = dataSet.TakeRows();
    return packet;
}

int TDataSetProvider::ApplyUpdates(TDelta& delta, int maxErrors)
{
    if (ReadOnly)
        throw EDatabaseError("The provider is read-only: it applies no changes");
    TCustomADODataSet& dataSet = dataSetOf(DataSet);
    if (!dataSet.Connection)
        throw EDatabaseError("The provider's dataset has no connection");
    TADOConnection& connection = *dataSet.Connection;
    connection.Open();
    // Opening and BeginTrans come before the try, so their failures propagate with nothing to roll
    // back.
    connection.BeginTrans();
    int failed = 0;
    try {
        for (TDeltaRecord& record : delta.Records) {
            bool applied = false;
            try {
                // A record counts as applied only when the handler sets applied; with no handler,
                // or one that leaves it false, the record fails with that message.
                if (BeforeUpdateRecord)
                    BeforeUpdateRecord(record, record.UpdateKind(), applied);
                if (!applied)
                    record.Error = "No handler applied the change";
            } catch (const std::exception& error) {
                // A handler's std::exception marks only this record failed, keeps its message, and
                // the loop goes on.
                applied = false;
                record.Error = error.what();
            }
            record.Applied = applied;
            // failed counts every unapplied record, and a negative maxErrors never stops the loop.
            // With maxErrors 0 the first failure stops it and the transaction is rolled back; with
            // maxErrors 2 the third failure does.
            if (!applied && ++failed > maxErrors && maxErrors >= 0)
                break;
        }
        // Otherwise the applied records are committed even if some failed, and the return value
        // says how many failed.
        if (maxErrors >= 0 && failed > maxErrors)
            connection.RollbackTrans();
        else
            connection.CommitTrans();
    } catch (...) {
        // Reached by a failing commit or rollback, or by a handler exception not derived from
        // std::exception: an open transaction is undone and the exception passes on.
        if (connection.InTransaction())
            connection.RollbackTrans();
        throw;
    }
    return failed;
}
