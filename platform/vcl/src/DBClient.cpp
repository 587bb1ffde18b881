#include "vcl/DBClient.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

#include "RecordStore.h"

using vcl::detail::RecordStore;
using vcl::detail::RowEntry;
using vcl::detail::SameName;
using vcl::detail::ToFieldValue;

namespace vcl::detail {

// A filter of the form "Field op literal".
struct FilterCondition {
    enum class Op { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };
    int column = -1;
    Op op = Op::Equal;
    QVariant literal;

    bool holds(const RowEntry& row) const
    {
        const QVariant& value = row.values[static_cast<std::size_t>(column)];
        if (value.isNull())
            return false;
        int order = 0;
        if (literal.typeId() == QMetaType::LongLong) {
            bool ok = false;
            const qlonglong number = value.toLongLong(&ok);
            if (!ok)
                return false;
            order = number < literal.toLongLong() ? -1 : number > literal.toLongLong() ? 1 : 0;
        } else {
            order = value.toString().compare(literal.toString());
        }
        switch (op) {
        case Op::Equal: return order == 0;
        case Op::NotEqual: return order != 0;
        case Op::Less: return order < 0;
        case Op::Greater: return order > 0;
        case Op::LessOrEqual: return order <= 0;
        case Op::GreaterOrEqual: return order >= 0;
        }
        return false;
    }
};

} // namespace vcl::detail

using vcl::detail::FilterCondition;

namespace {

bool compatible(TFieldType declared, TFieldType stored)
{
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

[[noreturn]] void fieldNotFound(const std::string& name)
{
    throw EDatabaseError(Format("Field '%s' not found", name));
}

constexpr const char* displayDateTime = "yyyy-MM-dd HH:mm:ss";

} // namespace

TDataPacketFormat FormatOfFileName(const std::string& fileName)
{
    return fileName.size() >= 4 && SameText(std::string_view(fileName).substr(fileName.size() - 4), ".xml")
               ? TDataPacketFormat::dfXML
               : TDataPacketFormat::dfBinary;
}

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
    case TFieldType::ftBlob: return QStringLiteral("(Blob)");
    default: return value.toString();
    }
}

void TField::SetText(const QString& text)
{
    if (type_ == TFieldType::ftDateTime && !text.isEmpty()) {
        const QDateTime typed = QDateTime::fromString(text.trimmed(), QLatin1String(displayDateTime));
        if (typed.isValid()) {
            SetValue(typed);
            return;
        }
    }
    SetValue(text);
}

// --- TAggregate

TAggregate::TAggregate(TClientDataSet& dataSet, std::string name, std::string expression)
    : dataSet_(&dataSet), name_(std::move(name)), expression_(std::move(expression))
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*([A-Za-z]+)\s*\(\s*(\*|[A-Za-z_][A-Za-z0-9_]*)\s*\)\s*$)"));
    const auto match = form.match(QString::fromStdString(expression_));
    const std::string kind = LowerCase(match.captured(1).toStdString());
    if (!match.hasMatch() || (kind != "max" && kind != "min" && kind != "sum" && kind != "count"))
        throw EDatabaseError(Format("Invalid aggregate expression: %s", expression_));
    kind_ = kind == "max" ? Kind::Max : kind == "min" ? Kind::Min : kind == "sum" ? Kind::Sum : Kind::Count;
    if (match.captured(2) != u"*")
        fieldName_ = match.captured(2).toStdString();
    else if (kind_ != Kind::Count)
        throw EDatabaseError(Format("Invalid aggregate expression: %s", expression_));
}

QVariant TAggregate::Value() const
{
    if (!dataSet_->Active())
        return {};
    dataSet_->ensureView();
    int column = -1;
    if (!fieldName_.empty()) {
        column = dataSet_->store_->columnOf(fieldName_);
        if (column < 0)
            fieldNotFound(fieldName_);
    }
    const TFieldType type = column >= 0 ? dataSet_->store_->columns[static_cast<std::size_t>(column)].DataType : TFieldType::ftInteger;
    const auto less = [type](const QVariant& a, const QVariant& b) {
        switch (type) {
        case TFieldType::ftInteger:
        case TFieldType::ftAutoInc: return a.toLongLong() < b.toLongLong();
        case TFieldType::ftDateTime: return a.toDateTime() < b.toDateTime();
        case TFieldType::ftBoolean: return !a.toBool() && b.toBool();
        default: return a.toString() < b.toString();
        }
    };
    QVariant result;
    qlonglong count = 0;
    for (const RowEntry* row : dataSet_->view_) {
        const QVariant value = column >= 0 ? row->values[static_cast<std::size_t>(column)] : QVariant(true);
        if (value.isNull())
            continue;
        ++count;
        switch (kind_) {
        case Kind::Max:
            if (result.isNull() || less(result, value))
                result = value;
            break;
        case Kind::Min:
            if (result.isNull() || less(value, result))
                result = value;
            break;
        case Kind::Sum:
            result = (result.isNull() ? 0 : result.toLongLong()) + value.toLongLong();
            break;
        case Kind::Count:
            break;
        }
    }
    return kind_ == Kind::Count ? QVariant(count) : vcl::detail::Exposed(result);
}

// --- TDeltaRecord

TDeltaRecord::TDeltaRecord(std::shared_ptr<const std::vector<TFieldDef>> fields, TUpdateKind kind, std::uint64_t row,
                           std::vector<QVariant> oldValues, std::vector<std::optional<QVariant>> newValues)
    : fields_(std::move(fields)), kind_(kind), row_(row), old_(std::move(oldValues)), new_(std::move(newValues)),
      returned_(fields_->size())
{
    for (QVariant& value : old_)
        value = vcl::detail::Exposed(value);
    for (auto& value : new_)
        if (value)
            *value = vcl::detail::Exposed(*value);
}

int TDeltaRecord::indexOf(const std::string& field) const
{
    for (std::size_t i = 0; i < fields_->size(); ++i)
        if (SameName((*fields_)[i].Name, field))
            return static_cast<int>(i);
    fieldNotFound(field);
}

QVariant TDeltaRecord::OldValue(const std::string& field) const { return old_[static_cast<std::size_t>(indexOf(field))]; }

std::optional<QVariant> TDeltaRecord::NewValue(const std::string& field) const
{
    return new_[static_cast<std::size_t>(indexOf(field))];
}

QVariant TDeltaRecord::Value(const std::string& field) const
{
    const auto index = static_cast<std::size_t>(indexOf(field));
    return new_[index] ? *new_[index] : old_[index];
}

void TDeltaRecord::SetValue(const std::string& field, const QVariant& value)
{
    returned_[static_cast<std::size_t>(indexOf(field))] = value;
}

// --- TClientDataSet: fields

TClientDataSet::TClientDataSet(QObject* owner) : QObject(owner) {}

TClientDataSet::~TClientDataSet()
{
    if (!Active())
        return;
    blockSignals(true);
    try {
        if (state_ != TDataSetState::dsBrowse)
            Cancel();
        if (mustSave())
            SaveToFile(FileName);
    } catch (...) {
        // Nothing can report it any more.
    }
    detach();
}

TField& TClientDataSet::AddField(const std::string& name, TFieldType type, int size, bool required)
{
    if (Active())
        throw EDatabaseError("Cannot perform this operation on an open dataset");
    if (FindField(name))
        throw EDatabaseError(Format("Duplicate field name '%s'", name));
    fields_.resize(declaredFields_); // the hidden fields of an earlier opening go
    auto field = std::unique_ptr<TField>(new TField(*this, name, type, size));
    field->Required = required;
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
        field->Visible = declaredFields_ == 0;
        field->column_ = static_cast<int>(column);
        fields_.push_back(std::move(field));
    }
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->index_ = static_cast<int>(i);
}

// --- Opening and closing

void TClientDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TClientDataSet::checkBrowsable() const
{
    checkActive();
    if (state_ != TDataSetState::dsBrowse)
        const_cast<TClientDataSet*>(this)->Post();
}

void TClientDataSet::checkModifiable() const
{
    checkActive();
    if (readOnly_)
        throw EDatabaseError("Cannot modify a read-only dataset");
}

void TClientDataSet::checkEditing() const
{
    checkActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw EDatabaseError("Dataset not in edit or insert mode");
}

void TClientDataSet::setState(TDataSetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

void TClientDataSet::SetReadOnly(bool readOnly)
{
    if (Active())
        throw EDatabaseError("Cannot perform this operation on an open dataset");
    readOnly_ = readOnly;
}

std::shared_ptr<RecordStore> TClientDataSet::loadStore(const std::string& fileName)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(Format("Cannot open file \"%s\": %s", fileName, file.errorString().toStdString()));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EDatabaseError(Format("Cannot read file \"%s\": %s", fileName, file.errorString().toStdString()));
    try {
        return vcl::detail::ReadDataPacket(content);
    } catch (const Exception& error) {
        throw EDatabaseError(Format("\"%s\" is not a valid data packet: %s", fileName, error.Message()));
    }
}

void TClientDataSet::openStore(std::shared_ptr<RecordStore> store)
{
    store_ = std::move(store);
    store_->cursors.push_back(this);
    try {
        bindFields();
        FieldDefs = store_->columns;
        compileFilter();
    } catch (...) {
        detach();
        throw;
    }
    rebuildView();
    position_ = view_.empty() ? -1 : 0;
    currentId_ = view_.empty() ? 0 : view_.front()->id;
    bof_ = true;
    eof_ = view_.empty();
    setState(TDataSetState::dsBrowse);
    notifyData();
    if (AfterOpen)
        AfterOpen(*this);
}

void TClientDataSet::detach()
{
    if (store_) {
        auto& cursors = store_->cursors;
        cursors.erase(std::remove(cursors.begin(), cursors.end(), this), cursors.end());
    }
    store_.reset();
    view_.clear();
    position_ = -1;
    currentId_ = 0;
    buffer_.clear();
    insertAt_ = -1;
    fields_.resize(declaredFields_);
    for (auto& field : fields_)
        field->column_ = -1;
    condition_.reset();
    setState(TDataSetState::dsInactive);
    notifyData();
}

void TClientDataSet::Open()
{
    if (Active())
        return;
    if (provider_) {
        TDataPacket packet = provider_->GetRecords(Params);
        auto store = std::make_shared<RecordStore>();
        store->columns = std::move(packet.Fields);
        for (auto& row : packet.Rows) {
            row.resize(store->columns.size());
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = ToFieldValue(row[i], store->columns[i].DataType, 0, store->columns[i].Name);
            store->add(std::move(row));
        }
        openStore(std::move(store));
    } else if (!FileName.empty()) {
        openStore(loadStore(FileName));
    } else {
        throw EDatabaseError("Missing data provider or data packet");
    }
}

void TClientDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    if (state_ != TDataSetState::dsBrowse)
        Cancel();
    if (mustSave())
        SaveToFile(FileName);
    detach();
}

bool TClientDataSet::UnsavedChanges() const { return Active() && store_->unsaved; }

bool TClientDataSet::mustSave() const { return !FileName.empty() && !readOnly_ && UnsavedChanges(); }

void TClientDataSet::CreateDataSet()
{
    if (Active())
        throw EDatabaseError("Cannot perform this operation on an open dataset");
    auto store = std::make_shared<RecordStore>();
    store->columns = FieldDefs;
    if (store->columns.empty())
        for (std::size_t i = 0; i < declaredFields_; ++i) {
            const TField& field = *fields_[i];
            store->columns.push_back({field.FieldName(), field.DataType(), field.Size(), field.Required, field.ReadOnly, field.InKey});
        }
    if (store->columns.empty())
        throw EDatabaseError("No field definitions available");
    store->unsaved = true; // it exists in no file yet
    openStore(std::move(store));
}

void TClientDataSet::LoadFromFile(const std::string& fileName)
{
    Close();
    openStore(loadStore(fileName));
}

void TClientDataSet::SaveToFile(const std::string& fileName)
{
    SaveToFile(fileName, FormatOfFileName(fileName));
}

void TClientDataSet::SaveToFile(const std::string& fileName, TDataPacketFormat format)
{
    checkBrowsable();
    QByteArray content;
    try {
        content = vcl::detail::WriteDataPacket(*store_, format);
    } catch (const Exception& error) {
        throw EDatabaseError(Format("Cannot save \"%s\": %s", fileName, error.Message()));
    }
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw EDatabaseError(Format("Cannot save \"%s\": %s", fileName, file.errorString().toStdString()));
    if (fileName == FileName)
        store_->unsaved = false;
}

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
    if (maxErrors >= 0 && errors > maxErrors)
        return errors;
    for (const TDeltaRecord& record : delta.Records)
        if (record.Applied)
            merge(record);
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
    for (std::size_t i = 0; i < store_->columns.size(); ++i)
        if (const auto& value = record.returned()[i]) {
            const TFieldDef& column = store_->columns[i];
            row->values[i] = ToFieldValue(*value, column.DataType, column.Size, column.Name);
        }
    store_->unlog(*row);
}

void TClientDataSet::CloneCursor(TClientDataSet& source, bool reset, bool keepSettings)
{
    source.checkActive();
    Close();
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

// --- The rows a cursor sees

void TClientDataSet::storeChanged()
{
    viewStale_ = true;
    notifyData();
}

bool TClientDataSet::passesFilter(const RowEntry& row) const
{
    return row.status != TUpdateStatus::usDeleted && (!condition_ || condition_->holds(row));
}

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
    const int index = viewIndexOf(currentId_);
    if (index >= 0)
        position_ = index;
    else
        position_ = std::min(position_, static_cast<int>(view_.size()) - 1);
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
    return position_ + 1;
}

void TClientDataSet::SetRecNo(int recNo)
{
    checkBrowsable();
    moveTo(recNo - 1);
    bof_ = eof_ = false;
}

TClientDataSet::TBookmark TClientDataSet::GetBookmark() const
{
    const RowEntry* row = Active() ? currentRow() : nullptr;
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
    if (index < 0)
        throw EDatabaseError("Record not found");
    moveTo(index);
    bof_ = eof_ = false;
}

// --- Editing

void TClientDataSet::Edit()
{
    checkModifiable();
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
    insertAt_ = append || position_ < 0 ? static_cast<int>(view_.size()) : position_;
    setState(TDataSetState::dsInsert);
    notifyData();
    if (OnNewRecord) {
        try {
            OnNewRecord(*this);
        } catch (...) {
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
            int next = 1;
            for (const auto& row : store_->rows)
                if (!row->values[column].isNull())
                    next = std::max(next, row->values[column].toInt() + 1);
            buffer_[column] = next;
        }
        const std::size_t at = insertAt_ < static_cast<int>(view_.size()) ? store_->indexOf(*view_[static_cast<std::size_t>(insertAt_)])
                                                                            : SIZE_MAX;
        RowEntry& row = store_->add(std::move(buffer_), at);
        store_->log(row, TUpdateStatus::usInserted);
        currentId_ = row.id;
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
        if (buffer_ != row->values) {
            if (row->status == TUpdateStatus::usUnmodified) {
                row->original = row->values;
                store_->log(*row, TUpdateStatus::usModified);
            } else if (row->status == TUpdateStatus::usModified && buffer_ == row->original) {
                store_->unlog(*row); // changed back to what it was: nothing left to log
            }
            row->values = std::move(buffer_);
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
    Cancel();
    RowEntry* row = currentRow();
    if (!row)
        throw EDatabaseError("Cannot perform this operation on an empty dataset");
    view_.erase(view_.begin() + position_);
    if (row->status == TUpdateStatus::usInserted) {
        store_->remove(*row);
    } else {
        if (row->status == TUpdateStatus::usUnmodified)
            row->original = row->values;
        row->values = row->original;
        store_->log(*row, TUpdateStatus::usDeleted);
    }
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
    store_->rows.clear();
    store_->byId.clear();
    view_.clear();
    position_ = -1;
    currentId_ = 0;
    bof_ = eof_ = true;
    store_->changed(this);
    notifyData();
}

// --- The change log

int TClientDataSet::ChangeCount() const
{
    if (!Active())
        return 0;
    return static_cast<int>(std::count_if(store_->rows.begin(), store_->rows.end(),
                                          [](const auto& row) { return row->status != TUpdateStatus::usUnmodified; }));
}

TUpdateStatus TClientDataSet::UpdateStatus() const
{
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
    for (const RowEntry* row : store_->logged()) {
        std::vector<std::optional<QVariant>> newValues(columns);
        switch (row->status) {
        case TUpdateStatus::usInserted:
            for (std::size_t i = 0; i < columns; ++i)
                newValues[i] = row->values[i];
            delta.Records.emplace_back(fields, TUpdateKind::ukInsert, row->id, std::vector<QVariant>(columns), std::move(newValues));
            break;
        case TUpdateStatus::usModified:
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
    const std::vector<RowEntry*> logged = store_->logged();
    if (logged.empty())
        return;
    for (RowEntry* row : logged) {
        if (row->status == TUpdateStatus::usDeleted)
            store_->remove(*row);
        else
            store_->unlog(*row);
    }
    store_->changed(nullptr);
}

void TClientDataSet::CancelUpdates()
{
    checkActive();
    Cancel();
    const std::vector<RowEntry*> logged = store_->logged();
    if (logged.empty())
        return;
    for (RowEntry* row : logged) {
        if (row->status == TUpdateStatus::usInserted) {
            store_->remove(*row);
            continue;
        }
        row->values = row->original;
        store_->unlog(*row);
    }
    store_->changed(nullptr);
}

// --- Filter

void TClientDataSet::compileFilter()
{
    condition_.reset();
    if (!filtered_ || filter_.empty() || !store_)
        return;
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*(=|<>|<=|>=|<|>)\s*(-?[0-9]+|'(?:[^']|'')*')\s*$)"));
    const auto match = form.match(QString::fromStdString(filter_));
    if (!match.hasMatch())
        throw EDatabaseError(Format("Invalid filter expression: %s", filter_));
    auto condition = std::make_unique<FilterCondition>();
    condition->column = store_->columnOf(match.captured(1).toStdString());
    if (condition->column < 0)
        fieldNotFound(match.captured(1).toStdString());
    const QString op = match.captured(2);
    using Op = FilterCondition::Op;
    condition->op = op == u"=" ? Op::Equal : op == u"<>" ? Op::NotEqual : op == u"<" ? Op::Less : op == u">" ? Op::Greater
                  : op == u"<=" ? Op::LessOrEqual : Op::GreaterOrEqual;
    const QString literal = match.captured(3);
    if (literal.startsWith(u'\''))
        condition->literal = literal.mid(1, literal.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    else
        condition->literal = literal.toLongLong();
    condition_ = std::move(condition);
}

void TClientDataSet::changeFilter(std::string filter, bool filtered)
{
    const std::string previous = std::exchange(filter_, std::move(filter));
    const bool wasFiltered = std::exchange(filtered_, filtered);
    if (!Active())
        return;
    try {
        checkBrowsable();
        compileFilter();
    } catch (...) {
        filter_ = previous;
        filtered_ = wasFiltered;
        compileFilter();
        throw;
    }
    rebuildView();
    notifyData();
    notifyScroll();
}

void TClientDataSet::SetFilter(const std::string& filter) { changeFilter(filter, filtered_); }

void TClientDataSet::SetFiltered(bool filtered) { changeFilter(filter_, filtered); }

// --- Aggregates

TAggregate& TClientDataSet::AddAggregate(const std::string& name, const std::string& expression)
{
    if (FindAggregate(name))
        throw EDatabaseError(Format("Duplicate aggregate name '%s'", name));
    aggregates_.push_back(std::unique_ptr<TAggregate>(new TAggregate(*this, name, expression)));
    return *aggregates_.back();
}

TAggregate* TClientDataSet::FindAggregate(const std::string& name) const
{
    for (const auto& aggregate : aggregates_)
        if (SameName(aggregate->AggregateName(), name))
            return aggregate.get();
    return nullptr;
}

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
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    if (std::exchange(pendingData_, false))
        emit dataChanged();
    if (std::exchange(pendingScroll_, false))
        emit scrolled();
}

int TClientDataSet::DisplayRowCount() const
{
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
    checkBrowsable();
    const int index = viewIndexOf(target);
    if (index >= 0)
        moveTo(index);
    bof_ = eof_ = false;
}

// --- Field values

QVariant TClientDataSet::fieldValue(const TField& field) const
{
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
    checkEditing();
    if (field.ReadOnly)
        throw EDatabaseError(Format("Field '%s' cannot be modified", field.FieldName()));
    buffer_[static_cast<std::size_t>(field.column_)] = ToFieldValue(value, field.DataType(), field.Size(), field.FieldName());
    notifyData();
}

// --- TDataSource

void TDataSource::SetDataSet(TClientDataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    dataSet_ = dataSet;
    emit dataSetChanged();
}
