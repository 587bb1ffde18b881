// Database connections, queries with parameters and stored-procedure calls
// described by a connection string, as the component framework's ADO
// components offer them, on QtSql. The provider of the connection string
// names the database: "SQLite" (a database file) or "PostgreSQL" (a server).
// Values always travel as bound parameters, never as text in the SQL.
#pragma once

#include "vcl/SysUtils.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <deque>
#include <string>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

// A failure of the database layer: the connection, a query or a procedure.
// The message says what failed and carries the database's own explanation.
class EADOError : public Exception {
public:
    using Exception::Exception;
};

enum TConnectMode { cmRead, cmReadWrite };

enum TIsolationLevel { ilReadCommitted, ilSerializable };

enum class TDatabaseProvider { SQLite, PostgreSQL };

// The connection. Keys of its connection string, in the order they are
// usually written:
//   Provider                 "SQLite" or "PostgreSQL"
//   Password, User ID        the server account (unused by SQLite)
//   Persist Security Info    False: the Password entry is dropped from
//                            ConnectionString once connected
//   Initial Catalog          the server's database (unused by SQLite)
//   Data Source              the server's host, a folder of its Unix socket
//                            (beginning with "/"), or "host,port"; for SQLite
//                            the database file, relative to DataFolder
//   Application Name, Workstation ID   reported to the server
//   Use Encryption for Data  True: the server connection must be encrypted
//   Network Library, Use Procedure for Prepare, Auto Translate, Packet Size,
//   Tag with column collation when possible   accepted, no effect here
class TADOConnection {
public:
    TADOConnection();
    // Disconnects.
    ~TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;

    std::string ConnectionString;
    // Read-only connections refuse every change (SQLite opens its file read-
    // only, a server session is read-only); set before connecting.
    TConnectMode Mode = cmReadWrite;
    TIsolationLevel IsolationLevel = ilReadCommitted;
    // The seconds a server may spend on one command, waits for locks
    // included, before it cancels it; 0 for no limit. Set before connecting
    // (SQLite: no effect).
    int CommandTimeout = 30;
    // The folder a relative SQLite database file is found in.
    std::string DataFolder;

    // Connects; nothing when already connected. A database that cannot be
    // reached, refuses the account, or (SQLite) a file that does not exist
    // raises EADOError.
    void Open();
    // Rolls back an open transaction and disconnects.
    void Close();
    bool Connected() const { return !name_.isEmpty(); }
    void SetConnected(bool connected) { connected ? Open() : Close(); }

    // One transaction at a time, at IsolationLevel.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return inTransaction_; }

    // Of the open connection; raises EADOError when not connected.
    TDatabaseProvider Provider() const;
    QSqlDatabase Database() const;

private:
    QString name_;
    TDatabaseProvider provider_ = TDatabaseProvider::SQLite;
    bool inTransaction_ = false;
};

enum TParameterDirection { pdInput, pdOutput, pdInputOutput, pdReturnValue };

// A parameter of a query or procedure. A null Value is SQL NULL, bound with
// DataType so that the database knows its kind.
struct TParameter {
    std::string Name;
    QMetaType::Type DataType = QMetaType::QString;
    TParameterDirection Direction = pdInput;
    int Size = 0;
    QVariant Value;

    bool IsInput() const { return Direction == pdInput || Direction == pdInputOutput; }
    bool IsOutput() const { return Direction == pdOutput || Direction == pdInputOutput; }
};

class TParameters {
public:
    TParameter& CreateParameter(const std::string& name, QMetaType::Type dataType, TParameterDirection direction,
                                int size = 0, const QVariant& value = {});
    // Names compare without regard to case; a missing one raises EADOError.
    TParameter& ParamByName(const std::string& name);
    const TParameter& ParamByName(const std::string& name) const;
    TParameter* FindParam(const std::string& name);
    const TParameter* FindParam(const std::string& name) const;
    int Count() const { return static_cast<int>(items_.size()); }
    TParameter& operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
    const TParameter& operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
    void Clear() { items_.clear(); }

private:
    std::deque<TParameter> items_;
};

// A column of a fetched result: its name, and its kind and size as the
// database reports them (SQLite: from the column's declared type, so that its
// dates and times come back as dates and times).
struct TADOColumn {
    std::string Name;
    QMetaType::Type Kind = QMetaType::QString;
    // The most characters of a text column; 0 when the database sets none.
    int Size = 0;
};

// A dataset that fetches every row of its result when it opens, and keeps
// them with a cursor over them.
class TCustomADODataSet {
public:
    virtual ~TCustomADODataSet() = default;

    TADOConnection* Connection = nullptr;
    TParameters Parameters;

    // Connects when needed, runs the command, fetches every row and moves to
    // the first. A failure raises EADOError and leaves the dataset closed.
    void Open();
    void Close();
    bool Active() const { return active_; }
    void SetActive(bool active) { active ? Open() : Close(); }

    const std::vector<TADOColumn>& Columns() const { return columns_; }
    int FieldCount() const { return static_cast<int>(columns_.size()); }
    // The column's index (names compare without regard to case), -1 if none.
    int FindField(const std::string& name) const;

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    // The cursor: Eof once it has passed the last row (at once when empty).
    void First() { recNo_ = 0; }
    void Next();
    bool Eof() const { return recNo_ >= rows_.size(); }
    // The current row's value of a column; a null QVariant for SQL NULL.
    const QVariant& FieldValue(int column) const;
    const QVariant& FieldByName(const std::string& name) const;
    const std::vector<QVariant>& Row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    // Hands the fetched rows over and closes the dataset.
    std::vector<std::vector<QVariant>> TakeRows();

protected:
    // The command with "?" for each bound value, and the values.
    virtual QString CommandText(TDatabaseProvider provider) const = 0;
    virtual std::vector<QVariant> BoundValues() const = 0;
    // Prepares, binds and runs the command on the connection.
    QSqlQuery Execute();
    // Keeps every row of query, with its columns.
    void Fetch(QSqlQuery& query);

private:
    std::vector<TADOColumn> columns_;
    std::vector<std::vector<QVariant>> rows_;
    std::size_t recNo_ = 0;
    bool active_ = false;
};

// A query with parameters written as ":name" in its text; setting the text
// makes one parameter of each name (input text, NULL).
class TADOQuery : public TCustomADODataSet {
public:
    const std::string& SQL() const { return sql_; }
    void SetSQL(const std::string& text);
    // Runs a command that returns no rows; the number of rows it changed.
    int ExecSQL();

protected:
    QString CommandText(TDatabaseProvider provider) const override;
    std::vector<QVariant> BoundValues() const override;

private:
    std::string sql_;
    QString command_;
    // The parameter name of each placeholder, in order.
    std::vector<std::string> placeholders_;
};

// A stored procedure: a function of the database that takes the input
// parameters in order and answers one row of the output parameters in order.
class TADOStoredProc : public TCustomADODataSet {
public:
    std::string ProcedureName;

    // Calls the procedure and writes its answer into the output parameters;
    // the return value takes the column after them when there is one.
    void ExecProc();

protected:
    QString CommandText(TDatabaseProvider provider) const override;
    std::vector<QVariant> BoundValues() const override;
};
