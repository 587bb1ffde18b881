// The data-access layer's shared terms: field kinds, dataset states, the
// description of a stored column, the parameters of a query and the
// dataset layer's error.
#pragma once

#include <QVariant>

#include <string>
#include <vector>

#include "vcl/SysUtils.h"

// Raised by the dataset layer: a required field left empty, a field that does
// not exist, an operation the dataset's state does not allow, a damaged file.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// The kinds of value a field holds. In a QVariant: ftInteger and ftAutoInc an
// int, ftString and ftWideString a QString, ftDateTime a QDateTime (local wall
// time, no zone), ftBoolean a bool, ftBlob a QByteArray; a null value is an
// invalid QVariant.
enum class TFieldType { ftInteger, ftAutoInc, ftString, ftWideString, ftDateTime, ftBoolean, ftBlob };

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What the change log knows of a row.
enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// The kind of a logged change as a provider receives it.
enum class TUpdateKind { ukModify = 0, ukInsert = 1, ukDelete = 2 };

// One stored column. Size is the largest number of characters of a text
// field (0 for the other kinds). A required field refuses a null on Post; a
// read-only one refuses changes through its field; the key fields identify a
// row for a provider.
struct TFieldDef {
    std::string Name;
    TFieldType DataType = TFieldType::ftInteger;
    int Size = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool InKey = false;

    bool operator==(const TFieldDef&) const = default;
};

// A named parameter of a query or of a provider's records.
struct TParam {
    std::string Name;
    TFieldType DataType = TFieldType::ftString;
    QVariant Value;
};
