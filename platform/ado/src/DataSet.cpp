/*
 * Runs a dataset's SQL through a Qt database connection and keeps the whole answer in memory as
 * columns and rows of QVariant. Open calls Execute, which asks the subclass for CommandText and
 * BoundValues, prepares the command and binds the values in order. Fetch then reads every row into
 * columns_ and rows_, converted to each column's kind. TADOQuery turns ":name" placeholders into
 * "?" marks once in SetSQL and binds its parameters by name at each run; TADOStoredProc builds a
 * call from its input parameters and reads outputs back from the first row. Open runs the command
 * again only after a Close.
 */
#include "ado/ADODB.h"

#include "DriverError.h"
#include "SqlText.h"
#include "SqliteColumns.h"
#include "vcl/SysUtils.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace {

// The value bound for a parameter: a null of its kind for NULL.
QVariant boundValue(const TParameter& parameter)
{
    // A NULL value is bound as a null QVariant of the parameter's DataType, so the driver still
    // gets the parameter's type.
    return parameter.Value.isNull() ? QVariant(QMetaType(parameter.DataType)) : parameter.Value;
}

} // namespace

TParameter& TParameters::CreateParameter(const std::string& name, QMetaType::Type dataType,
                                         TParameterDirection direction, int size, const QVariant& value)
{
    // Adds without checking for an existing name; FindParam then returns the first of same-named
    // parameters.
    items_.push_back(TParameter{name, dataType, direction, size, value});
    return items_.back();
}

const TParameter* TParameters::FindParam(const std::string& name) const
{
    // Names compare with SameText, as field names do in FindField; the first match wins.
    for (const TParameter& parameter : items_)
        if (SameText(parameter.Name, name))
            return &parameter;
    return nullptr;
}

TParameter* TParameters::FindParam(const std::string& name)
{
    // The non-const overloads reuse the const search and only cast the constness away, which holds
    // because items_ belongs to this non-const object.
    return const_cast<TParameter*>(std::as_const(*this).FindParam(name));
}

const TParameter& TParameters::ParamByName(const std::string& name) const
{
    if (const TParameter* parameter = FindParam(name))
        return *parameter;
    throw EADOError("Parameter \"" + name + "\" not found");
}

TParameter& TParameters::ParamByName(const std::string& name)
{
    return const_cast<TParameter&>(std::as_const(*this).ParamByName(name));
}

void TCustomADODataSet::Open()
{
    // A second Open does nothing, so callers that need fresh rows call Close first, as GetRecords
    // does.
    if (active_)
        return;
    QSqlQuery query = Execute();
    Fetch(query);
    // Set only after Fetch returns, so a failing command leaves the dataset inactive.
    active_ = true;
}

void TCustomADODataSet::Close()
{
    columns_.clear();
    rows_.clear();
    recNo_ = 0;
    active_ = false;
}

std::vector<std::vector<QVariant>> TCustomADODataSet::TakeRows()
{
    // The rows are moved out before Close clears them, so the caller gets them and the dataset
    // ends closed.
    std::vector<std::vector<QVariant>> rows = std::move(rows_);
    Close();
    return rows;
}

int TCustomADODataSet::FindField(const std::string& name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (SameText(columns_[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

void TCustomADODataSet::Next()
{
    // Once Eof() holds, further calls leave recNo_ where it is.
    if (!Eof())
        ++recNo_;
}

const QVariant& TCustomADODataSet::FieldValue(int column) const
{
    if (Eof())
        throw EADOError("The dataset has no current record");
    // at() throws std::out_of_range for a column index outside the row.
    return rows_[recNo_].at(static_cast<std::size_t>(column));
}

const QVariant& TCustomADODataSet::FieldByName(const std::string& name) const
{
    // The lookup ignores case; -1 from FindField means no such field.
    const int column = FindField(name);
    if (column < 0)
        throw EADOError("Field \"" + name + "\" not found");
    return FieldValue(column);
}

QSqlQuery TCustomADODataSet::Execute()
{
    if (!Connection)
        throw EADOError("The dataset has no connection");
    Connection->Open();
    QSqlQuery query(Connection->Database());
    // Fetch reads the rows once, front to back, so the query need not keep earlier rows.
    query.setForwardOnly(true);
    const QString command = CommandText(Connection->Provider());
    const std::vector<QVariant> values = BoundValues();
    // A server prepares only queries and changes of rows, not definitions:
    // a command without values runs as it is.
    if (values.empty()) {
        if (!query.exec(command))
            throw ado::DriverFailure("The database refused the command", query.lastError());
        return query;
    }
    // Each value binds to the next "?" mark, so BoundValues must list them in the order the marks
    // stand in CommandText.
    if (!query.prepare(command))
        throw ado::DriverFailure("The database cannot run the command", query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw ado::DriverFailure("The database refused the command", query.lastError());
    return query;
}

void TCustomADODataSet::Fetch(QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    std::vector<TADOColumn> columns;
    // The SQLite driver reports only storage classes, so the declared column types are read
    // instead. Other drivers' field types are used as reported, with a length only for text
    // columns and a negative length turned into 0.
    if (Connection->Provider() == TDatabaseProvider::SQLite) {
        const std::vector<ado::SqliteColumn> declared = ado::SqliteColumns(query);
        for (int i = 0; i < record.count(); ++i) {
            const ado::SqliteColumn& column = declared[static_cast<std::size_t>(i)];
            columns.push_back(TADOColumn{record.fieldName(i).toStdString(), column.kind, column.size});
        }
    } else {
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            columns.push_back(
                TADOColumn{field.name().toStdString(), static_cast<QMetaType::Type>(field.metaType().id()),
                           field.metaType().id() == QMetaType::QString ? std::max(0, int(field.length())) : 0});
        }
    }
    std::vector<QMetaType::Type> kinds;
    for (const TADOColumn& column : columns)
        kinds.push_back(column.Kind);

    // Each value is converted to its column's kind, so a column holds one type and NULL stays a
    // typed null.
    std::vector<std::vector<QVariant>> rows;
    while (query.next()) {
        std::vector<QVariant> row;
        row.reserve(kinds.size());
        for (std::size_t i = 0; i < kinds.size(); ++i)
            row.push_back(ado::ToColumnKind(query.value(static_cast<int>(i)), kinds[i]));
        rows.push_back(std::move(row));
    }
    // next() returns false both at the end and on a failure, so the error is checked after the
    // loop; columns_ and rows_ change only once the whole answer has been read.
    if (query.lastError().isValid())
        throw ado::DriverFailure("The database broke off the answer", query.lastError());
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    recNo_ = 0;
}

void TADOQuery::SetSQL(const std::string& text)
{
    Close();
    ado::PlaceholderCommand parsed = ado::ReplacePlaceholders(text);
    sql_ = text;
    command_ = QString::fromStdString(parsed.command);
    placeholders_ = std::move(parsed.names);
    // Parameters are rebuilt from scratch: one QString input per distinct name, and values set
    // before SetSQL are lost. For ":a + :a" the command is "? + ?", placeholders_ is {a, a}, and
    // the single parameter a serves both marks.
    Parameters.Clear();
    for (const std::string& name : placeholders_)
        if (!Parameters.FindParam(name))
            Parameters.CreateParameter(name, QMetaType::QString, pdInput);
}

int TADOQuery::ExecSQL()
{
    Close();
    // Close first, so a later Open fetches again; numRowsAffected gives -1 when the driver cannot
    // tell.
    return Execute().numRowsAffected();
}

QString TADOQuery::CommandText(TDatabaseProvider) const
{
    // The parsed text serves every provider alike.
    return command_;
}

std::vector<QVariant> TADOQuery::BoundValues() const
{
    std::vector<QVariant> values;
    // Walks placeholders_ rather than Parameters, so a name used twice is bound twice; ParamByName
    // throws if a parameter was removed after SetSQL.
    for (const std::string& name : placeholders_)
        values.push_back(boundValue(Parameters.ParamByName(name)));
    return values;
}

void TADOStoredProc::ExecProc()
{
    Close();
    QSqlQuery query = Execute();
    // A result with no row is not an error unless the driver reports one; the parameters then keep
    // their values.
    if (!query.next()) {
        if (query.lastError().isValid())
            throw ado::DriverFailure("The procedure " + ProcedureName + " failed", query.lastError());
        return;
    }
    // Output parameters take the columns in their own order, then return values take the rest.
    // With an output y, a return value r and a row (5, 7), y gets 5 and r gets 7; parameters
    // beyond the row's columns keep their values.
    int column = 0;
    const int columns = query.record().count();
    for (int i = 0; i < Parameters.Count(); ++i)
        if (Parameters[i].IsOutput() && column < columns)
            Parameters[i].Value = query.value(column++);
    for (int i = 0; i < Parameters.Count(); ++i)
        if (Parameters[i].Direction == pdReturnValue && column < columns)
            Parameters[i].Value = query.value(column++);
}

QString TADOStoredProc::CommandText(TDatabaseProvider provider) const
{
    // One "?" per input parameter, in the same order as BoundValues. For procedure calc with two
    // inputs, SQLite gets SELECT "calc"(?, ?) and other providers get SELECT * FROM "calc"(?, ?).
    // QuotedIdentifier throws before anything runs when ProcedureName is not a plain name.
    QStringList marks;
    for (int i = 0; i < Parameters.Count(); ++i)
        if (Parameters[i].IsInput())
            marks << QStringLiteral("?");
    const QString call = QString::fromStdString(ado::QuotedIdentifier(ProcedureName)) + QLatin1Char('(')
                         + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    return provider == TDatabaseProvider::SQLite ? QStringLiteral("SELECT ") + call
                                                 : QStringLiteral("SELECT * FROM ") + call;
}

std::vector<QVariant> TADOStoredProc::BoundValues() const
{
    std::vector<QVariant> values;
    for (int i = 0; i < Parameters.Count(); ++i)
        if (Parameters[i].IsInput())
            values.push_back(boundValue(Parameters[i]));
    return values;
}
