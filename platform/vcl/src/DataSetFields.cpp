/*
 * Gives a dataset's columns a typed, by-name interface. A TField only names a column. Its getters
 * and setters go through the dataset's fieldValue and setFieldValue, which read the edit buffer
 * while editing or inserting and the current row otherwise. Every written value is converted by
 * ToFieldValue. Fields declared with AddField before opening are matched to store columns by
 * bindFields at open time, and each column left unmatched gets a hidden field of its own.
 */
#include "vcl/DBClient.h"

#include "RecordStore.h"

using vcl::detail::RowEntry;
using vcl::detail::SameName;
using vcl::detail::ToFieldValue;
using vcl::detail::fieldNotFound;

namespace {

bool compatible(TFieldType declared, TFieldType stored)
{
    // Integer and auto-increment form one family and the two string types another. Every other
    // type gets 2 plus its own value, so it matches only itself: a declared ftInteger accepts a
    // stored ftAutoInc, but ftDateTime never accepts ftString.
    const auto family = [](TFieldType type) {
        switch (type) {
        case TFieldType::ftInteger:
        case TFieldType::ftAutoInc: return 0;
        case TFieldType::ftString:
        case TFieldType::ftWideString: return 1;
        default: return 2 + static_cast<int>(type);
        }
    };
    return family(declared) == family(stored);
}

// Used both for display and by SetText for parsing, so displayed date text can be typed back in.
constexpr const char* displayDateTime = "yyyy-MM-dd HH:mm:ss";

} // namespace

// --- TField

TField::TField(TClientDataSet& dataSet, std::string name, TFieldType type, int size)
    : dataSet_(&dataSet), name_(std::move(name)), type_(type), size_(size)
{
}

QVariant TField::Value() const { return dataSet_->fieldValue(*this); }

void TField::SetValue(const QVariant& value) { dataSet_->setFieldValue(*this, value); }

std::string TField::AsString() const
{
    const QVariant value = Value();
    if (value.isNull())
        return {};
    // Blobs give their raw bytes. Other types give their display text.
    if (type_ == TFieldType::ftBlob)
        return value.toByteArray().toStdString();
    return DisplayText().toStdString();
}

void TField::SetAsString(const std::string& text)
{
    if (type_ == TFieldType::ftBlob)
        SetValue(QByteArray::fromStdString(text));
    else
        SetText(QString::fromStdString(text));
}

int TField::AsInteger() const
{
    const QVariant value = Value();
    // Null reads as 0. Any other value goes through ToFieldValue, which throws EConvertError for
    // text that is not an integer or for numbers outside 32 bits.
    return value.isNull() ? 0 : ToFieldValue(value, TFieldType::ftInteger, 0, name_).toInt();
}

void TField::SetAsInteger(int value) { SetValue(value); }

QDateTime TField::AsDateTime() const
{
    const QVariant value = Value();
    return value.isNull() ? QDateTime() : vcl::detail::Exposed(ToFieldValue(value, TFieldType::ftDateTime, 0, name_)).toDateTime();
}

void TField::SetAsDateTime(const QDateTime& value) { SetValue(value); }

bool TField::AsBoolean() const
{
    const QVariant value = Value();
    // Null reads as false.
    return !value.isNull() && ToFieldValue(value, TFieldType::ftBoolean, 0, name_).toBool();
}

void TField::SetAsBoolean(bool value) { SetValue(value); }

QByteArray TField::AsBytes() const { return Value().toByteArray(); }

QString TField::DisplayTextOf(const QVariant& value) const
{
    if (value.isNull())
        return {};
    switch (type_) {
    case TFieldType::ftDateTime: return value.toDateTime().toString(QLatin1String(displayDateTime));
    case TFieldType::ftBoolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Blob contents are never shown, only a placeholder.
    case TFieldType::ftBlob: return QStringLiteral("(Blob)");
    default: return value.toString();
    }
}

void TField::SetText(const QString& text)
{
    if (type_ == TFieldType::ftDateTime && !text.isEmpty()) {
        // Date text in the display format becomes a QDateTime. Other text is passed on unchanged,
        // so ToFieldValue can still accept an ISO date with milliseconds or reject the text.
        const QDateTime typed = QDateTime::fromString(text.trimmed(), QLatin1String(displayDateTime));
        if (typed.isValid()) {
            SetValue(typed);
            return;
        }
    }
    SetValue(text);
}

// --- TClientDataSet: fields

TField& TClientDataSet::AddField(const std::string& name, TFieldType type, int size, bool required)
{
    // The field list can change only while the dataset is closed, because bindFields maps it to
    // columns when the dataset opens.
    if (Active())
        throw EDatabaseError("Cannot perform this operation on an open dataset");
    if (FindField(name))
        throw EDatabaseError(Format("Duplicate field name '%s'", name));
    // Keeps only the declared fields, so the new field's index_ counts declared fields only.
    fields_.resize(declaredFields_); // the hidden fields of an earlier opening go
    auto field = std::unique_ptr<TField>(new TField(*this, name, type, size));
    field->Required = required;
    // Auto-increment values come from Post and cannot be typed in.
    field->ReadOnly = type == TFieldType::ftAutoInc;
    field->index_ = static_cast<int>(fields_.size());
    fields_.push_back(std::move(field));
    declaredFields_ = fields_.size();
    return *fields_.back();
}

TField& TClientDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(Format("Field index out of range: %d", index));
    return *fields_[static_cast<std::size_t>(index)];
}

TField* TClientDataSet::FindField(const std::string& name) const
{
    // Uses SameName, the same comparison as RecordStore::columnOf, so lookup by field and lookup
    // by column agree.
    for (const auto& field : fields_)
        if (SameName(field->FieldName(), name))
            return field.get();
    return nullptr;
}

TField& TClientDataSet::FieldByName(const std::string& name) const
{
    TField* field = FindField(name);
    if (!field)
        fieldNotFound(name);
    return *field;
}

void TClientDataSet::bindFields()
{
    fields_.resize(declaredFields_);
    // Marks the columns claimed by declared fields, so each column is given a hidden field only
    // once.
    std::vector<bool> bound(store_->columns.size(), false);
    for (auto& field : fields_) {
        const int column = store_->columnOf(field->FieldName());
        if (column < 0)
            fieldNotFound(field->FieldName());
        if (!compatible(field->DataType(), store_->columns[static_cast<std::size_t>(column)].DataType))
            throw EDatabaseError(Format("Type mismatch for field '%s'", field->FieldName()));
        field->column_ = column;
        bound[static_cast<std::size_t>(column)] = true;
    }
    for (std::size_t column = 0; column < store_->columns.size(); ++column) {
        if (bound[column])
            continue;
        const TFieldDef& def = store_->columns[column];
        auto field = std::unique_ptr<TField>(new TField(*this, def.Name, def.DataType, def.Size));
        field->Required = def.Required;
        field->ReadOnly = def.ReadOnly || def.DataType == TFieldType::ftAutoInc;
        field->InKey = def.InKey;
        // Generated fields are visible only when nothing was declared. Once any field is declared,
        // the others stay hidden.
        field->Visible = declaredFields_ == 0;
        field->column_ = static_cast<int>(column);
        fields_.push_back(std::move(field));
    }
    // Renumbers every field, because the generated fields follow the declared ones.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->index_ = static_cast<int>(i);
}

// --- Field values

QVariant TClientDataSet::fieldValue(const TField& field) const
{
    // A closed dataset or an unbound field reads as empty.
    if (!Active() || field.column_ < 0)
        return {};
    const auto column = static_cast<std::size_t>(field.column_);
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return vcl::detail::Exposed(buffer_[column]);
    const RowEntry* row = currentRow();
    return row ? vcl::detail::Exposed(row->values[column]) : QVariant();
}

void TClientDataSet::setFieldValue(const TField& field, const QVariant& value)
{
    // checkEditing runs before the buffer is indexed, since buffer_ holds values only while
    // editing or inserting.
    checkEditing();
    if (field.ReadOnly)
        throw EDatabaseError(Format("Field '%s' cannot be modified", field.FieldName()));
    // Conversion also truncates strings to the field's Size.
    buffer_[static_cast<std::size_t>(field.column_)] = ToFieldValue(value, field.DataType(), field.Size(), field.FieldName());
    notifyData();
}
