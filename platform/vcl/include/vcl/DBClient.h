// The client dataset: a table held in memory with typed fields, a cursor, the
// browse, edit and insert states, a log of the changes since the data was
// fetched or last merged, and its saved form in a file. Several cursors
// (clones) may share one set of rows and its log. A provider fills it and
// applies its logged changes elsewhere.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/DB.h"

class TClientDataSet;

namespace vcl::detail {
struct RecordStore;
struct RowEntry;
struct FilterCondition;
} // namespace vcl::detail

// A field of a dataset: one column as the dataset's code reads and writes it
// in the current row. Declared before opening (persistent fields, in the
// dataset's field order) or made by the dataset for each column.
class TField {
public:
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TClientDataSet& DataSet() const { return *dataSet_; }
    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    // The largest number of characters a text field takes; longer texts are cut.
    int Size() const { return size_; }
    // The position among the dataset's fields.
    int Index() const { return index_; }

    // A required field refuses a null value on Post; a read-only one refuses
    // every change through the field; a key field identifies its row for a
    // provider. A field that is not visible is stored but shown by no control.
    bool Required = false;
    bool ReadOnly = false;
    bool InKey = false;
    bool Visible = true;
    QString DisplayLabel;  // the title of its grid column (the field name when empty)
    int DisplayWidth = 0;  // the width of its grid column in pixels (0: the grid's choice)

    bool IsNull() const { return Value().isNull(); }
    // The value in the current row (the edited values while editing or inserting).
    QVariant Value() const;
    // Sets the value of the current row; the dataset must be editing or
    // inserting. A value of another kind is converted (EConvertError when it
    // cannot be); a text field takes an empty text as null.
    void SetValue(const QVariant& value);
    void Clear() { SetValue(QVariant()); }

    // Texts are UTF-8.
    std::string AsString() const;
    void SetAsString(const std::string& text);
    int AsInteger() const;
    void SetAsInteger(int value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QByteArray AsBytes() const;

    // The value as a control shows it (of the current row, or the given
    // value), and a typed text made the value.
    QString DisplayText() const { return DisplayTextOf(Value()); }
    QString DisplayTextOf(const QVariant& value) const;
    void SetText(const QString& text);

    // The column in the shared rows (internal to the dataset).
    int column() const { return column_; }

private:
    friend class TClientDataSet;
    TField(TClientDataSet& dataSet, std::string name, TFieldType type, int size);

    TClientDataSet* dataSet_;
    std::string name_;
    TFieldType type_;
    int size_;
    int index_ = 0;
    int column_ = -1;
};

// A maintained aggregate of the rows: "Max(F)", "Min(F)", "Sum(F)", "Count(F)"
// or "Count(*)". Its value is null when no row has a value for the field
// (Count: 0).
class TAggregate {
public:
    enum class Kind { Max, Min, Sum, Count };

    const std::string& AggregateName() const { return name_; }
    const std::string& Expression() const { return expression_; }
    QVariant Value() const;

private:
    friend class TClientDataSet;
    TAggregate(TClientDataSet& dataSet, std::string name, std::string expression);

    TClientDataSet* dataSet_;
    std::string name_;
    std::string expression_;
    Kind kind_ = Kind::Max;
    std::string fieldName_; // empty for Count(*)
};

// One logged change as a provider sees it.
class TDeltaRecord {
public:
    TDeltaRecord(std::shared_ptr<const std::vector<TFieldDef>> fields, TUpdateKind kind, std::uint64_t row,
                 std::vector<QVariant> oldValues, std::vector<std::optional<QVariant>> newValues);

    TUpdateKind UpdateKind() const { return kind_; }
    // The value before the change (null for an inserted row).
    QVariant OldValue(const std::string& field) const;
    // The value after the change; none when the change left the field as it
    // was (and for a deleted row).
    std::optional<QVariant> NewValue(const std::string& field) const;
    // The row's value at this change: the new value where there is one, else the old.
    QVariant Value(const std::string& field) const;
    // A value the applying side gives back; it is written into the client's
    // row when the record is applied (not for a deleted row).
    void SetValue(const std::string& field, const QVariant& value);

    // Set by the provider when the change was carried out; Error tells why not.
    bool Applied = false;
    std::string Error;

    // Internal to the dataset.
    std::uint64_t row() const { return row_; }
    const std::vector<std::optional<QVariant>>& returned() const { return returned_; }

private:
    int indexOf(const std::string& field) const;

    std::shared_ptr<const std::vector<TFieldDef>> fields_;
    TUpdateKind kind_;
    std::uint64_t row_;
    std::vector<QVariant> old_;
    std::vector<std::optional<QVariant>> new_;
    std::vector<std::optional<QVariant>> returned_;
};

// The logged changes of a dataset in the order they were first made.
struct TDelta {
    std::vector<TFieldDef> Fields;
    std::vector<TDeltaRecord> Records;
};

// Columns and rows as a provider delivers them.
struct TDataPacket {
    std::vector<TFieldDef> Fields;
    std::vector<std::vector<QVariant>> Rows;
};

// Fills a client dataset and carries its changes back to where its rows came from.
class TCustomProvider {
public:
    virtual ~TCustomProvider() = default;

    // The parameters its records take, with their default values.
    virtual std::vector<TParam> GetParams() { return {}; }
    virtual TDataPacket GetRecords(const std::vector<TParam>& params) = 0;
    // Carries out every record of the delta, marking each one Applied or
    // giving its Error, and returns the number of records that failed. When
    // that number exceeds maxErrors (a negative maxErrors allows any number),
    // everything must have been undone: the client then keeps its log as it was.
    virtual int ApplyUpdates(TDelta& delta, int maxErrors) = 0;
};

// The forms of a saved data packet.
enum class TDataPacketFormat { dfBinary, dfXML };

// The form a file name asks for: XML when it ends in ".xml" (in any case).
TDataPacketFormat FormatOfFileName(const std::string& fileName);

class TClientDataSet : public QObject {
    Q_OBJECT
public:
    using TBookmark = std::uint64_t;
    using Event = std::function<void(TClientDataSet&)>;

    explicit TClientDataSet(QObject* owner = nullptr);
    // Saves unsaved changes to FileName when the dataset is still open
    // (without its events; a failure is lost: close the dataset first to see it).
    ~TClientDataSet() override;

    // --- Fields
    // The columns CreateDataSet makes; while the dataset is open, its columns.
    std::vector<TFieldDef> FieldDefs;
    // Declares a persistent field (the dataset must be closed). When a dataset
    // has persistent fields, they stand first in their declared order and
    // bind to the columns of the same name; the other columns follow as
    // fields that are not visible, so that they are kept and saved.
    TField& AddField(const std::string& name, TFieldType type, int size = 0, bool required = false);
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) const;
    // By name, ignoring ASCII case; FieldByName raises when there is none.
    TField& FieldByName(const std::string& name) const;
    TField* FindField(const std::string& name) const;

    // --- Opening and closing
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }
    // From the provider when there is one, else from FileName.
    void Open();
    // Runs BeforeClose, cancels a pending edit and saves to FileName when one
    // is set and there are unsaved changes (unless the dataset is read-only):
    // closing an unchanged dataset writes nothing. A failed save raises and
    // leaves the dataset open.
    void Close();
    // Whether the rows or the log changed since the dataset was read from its
    // file, or last saved to FileName; a dataset made by CreateDataSet starts
    // unsaved. Clones share it with their source.
    bool UnsavedChanges() const;
    // Opens an empty dataset with the columns of FieldDefs (or, when there
    // are none, of the persistent fields).
    void CreateDataSet();
    // The file that Open loads and Close saves.
    std::string FileName;
    // A read-only dataset refuses every change; set it while closed.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }

    // Closes the dataset, then opens it with the rows, columns and log of a
    // saved data packet (either form, recognised by its content). A damaged
    // or foreign file raises EDatabaseError naming it and what is wrong, and
    // leaves the dataset closed.
    void LoadFromFile(const std::string& fileName);
    // Writes the whole data packet (columns, rows, log) in the form the name
    // asks for, or in the given form; the file is replaced whole or not at all.
    void SaveToFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName, TDataPacketFormat format);

    void SetProvider(TCustomProvider* provider) { provider_ = provider; }
    TCustomProvider* Provider() const { return provider_; }
    std::vector<TParam> Params;
    // Params := the provider's parameters.
    void FetchParams();
    // Sends the logged changes to the provider and merges those it applied
    // (with the values it gave back); returns the number of failed records.
    int ApplyUpdates(int maxErrors);

    // Makes this dataset a second cursor on source's rows and log. Unless
    // reset, it takes source's filter; keepSettings keeps its own instead.
    void CloneCursor(TClientDataSet& source, bool reset = false, bool keepSettings = false);

    // --- Navigation
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Bof() const;
    bool Eof() const;
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // 1-based position of the current row; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);
    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    void GotoBookmark(TBookmark bookmark);

    // --- Editing
    void Edit();
    // A new row before the current one (Insert) or at the end (Append); a
    // pending edit is posted first. OnNewRecord runs on the new row.
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Removes every row, and the log with them.
    void EmptyDataSet();

    // --- The change log
    // The number of logged rows.
    int ChangeCount() const;
    TUpdateStatus UpdateStatus() const;
    TDelta Delta() const;
    void MergeChangeLog();
    void CancelUpdates();

    // --- Filter: "Field op literal", op one of = <> < > <= >=, the literal a
    // number or a text in single quotes. Takes effect while Filtered.
    void SetFilter(const std::string& filter);
    const std::string& Filter() const { return filter_; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return filtered_; }

    // --- Aggregates
    TAggregate& AddAggregate(const std::string& name, const std::string& expression);
    TAggregate* FindAggregate(const std::string& name) const;

    // --- Data-aware controls
    // Holds back the change signals until the matching EnableControls.
    void DisableControls();
    void EnableControls();
    // The rows a control shows: the dataset's rows with the new row while
    // inserting; the row a control marks as current; a value of a shown row.
    int DisplayRowCount() const;
    int DisplayCurrentRow() const;
    QVariant DisplayValue(int row, int fieldIndex) const;
    // The bookmark of a shown row; 0 for the new row while inserting.
    TBookmark DisplayBookmark(int row) const;
    // Moves to a shown row (posting a pending edit of another row first).
    void MoveToDisplayRow(int row);

    // --- Events
    Event OnNewRecord;
    Event BeforeClose;
    Event AfterOpen;

    // Internal to TField.
    QVariant fieldValue(const TField& field) const;
    void setFieldValue(const TField& field, const QVariant& value);

signals:
    // Rows were added, removed or changed, or the dataset opened or closed.
    void dataChanged();
    // The current row moved.
    void scrolled();
    // The state changed (browse, edit, insert, inactive).
    void stateChanged();

private:
    friend class TAggregate;

    void checkActive() const;
    bool mustSave() const;
    void checkBrowsable() const;
    void checkModifiable() const;
    void checkEditing() const;
    void setState(TDataSetState state);
    void openStore(std::shared_ptr<vcl::detail::RecordStore> store);
    static std::shared_ptr<vcl::detail::RecordStore> loadStore(const std::string& fileName);
    void merge(const TDeltaRecord& record);
    int viewIndexOf(std::uint64_t id) const;
    void bindFields();
    void detach();
    void ensureView() const;
    void rebuildView() const;
    bool passesFilter(const vcl::detail::RowEntry& row) const;
    void compileFilter();
    void changeFilter(std::string filter, bool filtered);
    void moveTo(int index);
    void beginNew(bool append);
    void notifyData();
    void notifyScroll();
    void storeChanged();
    vcl::detail::RowEntry* currentRow() const;

    std::shared_ptr<vcl::detail::RecordStore> store_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::size_t declaredFields_ = 0; // the persistent fields stand first
    std::vector<std::unique_ptr<TAggregate>> aggregates_;
    TDataSetState state_ = TDataSetState::dsInactive;
    TCustomProvider* provider_ = nullptr;
    bool readOnly_ = false;

    mutable std::vector<vcl::detail::RowEntry*> view_;
    mutable bool viewStale_ = false;
    mutable int position_ = -1;
    mutable std::uint64_t currentId_ = 0;
    bool bof_ = true;
    bool eof_ = true;

    std::vector<QVariant> buffer_;
    int insertAt_ = -1; // the shown row of a new row while inserting

    std::string filter_;
    bool filtered_ = false;
    std::unique_ptr<vcl::detail::FilterCondition> condition_;

    int controlsDisabled_ = 0;
    bool pendingData_ = false;
    bool pendingScroll_ = false;

    friend struct vcl::detail::RecordStore;
};

// Binds a data-aware control to a dataset.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr) : QObject(owner) {}

    TClientDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TClientDataSet* dataSet);

signals:
    void dataSetChanged();

private:
    TClientDataSet* dataSet_ = nullptr;
};
