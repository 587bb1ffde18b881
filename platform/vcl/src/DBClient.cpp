/*
 * Opens, closes, loads and saves a client dataset whose rows live in a shared RecordStore. A store
 * comes from a provider's packet in Open, from a file through loadStore, or from field definitions
 * in CreateDataSet. openStore then registers this dataset in the store's cursor list, binds the
 * fields, builds the view and enters browse state. detach undoes that registration and returns all
 * cursor state to inactive. Close and the destructor first cancel a pending edit, then write
 * FileName when mustSave sees unsaved changes, so the store's unsaved flag decides whether a file
 * is written.
 */
#include "vcl/DBClient.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

#include "FilterCondition.h"
#include "RecordStore.h"

using vcl::detail::RecordStore;
using vcl::detail::ToFieldValue;

// Picks XML only when the name ends in ".xml", compared with SameText; any other ending, such as
// "data.cds", gives dfBinary.
TDataPacketFormat FormatOfFileName(const std::string& fileName)
{
    // A name shorter than four characters is binary without its ending being examined, which also
    // keeps substr inside the string.
    return fileName.size() >= 4 && SameText(std::string_view(fileName).substr(fileName.size() - 4), ".xml")
               ? TDataPacketFormat::dfXML
               : TDataPacketFormat::dfBinary;
}

// --- TClientDataSet: construction

TClientDataSet::TClientDataSet(QObject* owner) : QObject(owner) {}

TClientDataSet::~TClientDataSet()
{
    if (!Active())
        return;
    // Signals are blocked so that the state and data notifications sent by Cancel and detach reach
    // no receiver while the object is being destroyed.
    blockSignals(true);
    // A destructor must not throw, so an exception from cancelling or saving is swallowed, and
    // detach still runs afterwards.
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

// --- Opening and closing

void TClientDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TClientDataSet::checkBrowsable() const
{
    checkActive();
    // Unlike the other checks, a pending edit or insert is posted rather than rejected, so the
    // save that follows includes the edited row; Post can still throw.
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
    // The read-only flag can change only while the dataset is closed.
    if (Active())
        throw EDatabaseError("Cannot perform this operation on an open dataset");
    readOnly_ = readOnly;
}

// Reads the whole file and parses it as a data packet. Failures to open, to read and to parse each
// become an EDatabaseError that names the file, and a parser error's message is wrapped into it.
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
    // The cursor is registered before the fields are bound, so the detach in the catch block can
    // remove it again. If binding, copying the columns or compiling the filter throws, the dataset
    // is left inactive and the error propagates.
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
    // On success the cursor sits on the first row of the view with Bof true; with an empty view it
    // sits at position -1 with both Bof and Eof true.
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
    // fields_ is cut back to the declaredFields_ count, dropping fields added beyond those at bind
    // time, and each remaining field's column is reset to -1.
    fields_.resize(declaredFields_);
    for (auto& field : fields_)
        field->column_ = -1;
    condition_.reset();
    setState(TDataSetState::dsInactive);
    notifyData();
}

void TClientDataSet::Open()
{
    // Opening a dataset that is already open does nothing.
    if (Active())
        return;
    if (provider_) {
        TDataPacket packet = provider_->GetRecords(Params);
        auto store = std::make_shared<RecordStore>();
        store->columns = std::move(packet.Fields);
        for (auto& row : packet.Rows) {
            // Each provider row is padded or cut to the column count before conversion. For
            // example, a two-value row under three columns gains one default-constructed value,
            // which is then converted to the third column's type.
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
    // BeforeClose runs while the dataset is still fully open, before the edit is cancelled and
    // before the save.
    if (BeforeClose)
        BeforeClose(*this);
    if (state_ != TDataSetState::dsBrowse)
        Cancel();
    if (mustSave())
        SaveToFile(FileName);
    detach();
}

bool TClientDataSet::UnsavedChanges() const { return Active() && store_->unsaved; }

// A save needs a file name, a writable dataset and changes that have not yet been written.
bool TClientDataSet::mustSave() const { return !FileName.empty() && !readOnly_ && UnsavedChanges(); }

void TClientDataSet::CreateDataSet()
{
    if (Active())
        throw EDatabaseError("Cannot perform this operation on an open dataset");
    auto store = std::make_shared<RecordStore>();
    store->columns = FieldDefs;
    // FieldDefs take precedence; columns are built from the declared fields only when FieldDefs is
    // empty.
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
    // Close saves pending changes to the current FileName before the other file is read. FileName
    // itself stays unchanged, so later automatic saves go to FileName and not to fileName.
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
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw EDatabaseError(Format("Cannot save \"%s\": %s", fileName, file.errorString().toStdString()));
    // Only a save to the dataset's own FileName clears unsaved. Saving a copy under another name
    // leaves mustSave true.
    if (fileName == FileName)
        store_->unsaved = false;
}
