/*
 * Recovers richer column kinds for SQLite results by reading each column's declared type from the
 * underlying sqlite3 statement, and converts fetched values to those kinds. SqliteColumns reaches
 * the statement through the query's driver handle, maps the declared type with declaredKind and
 * takes a size from a bracketed number. ToColumnKind then converts each fetched value to its
 * column's kind, keeping NULL as a typed null.
 */
#include "SqliteColumns.h"

#include "vcl/SysUtils.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace ado {

namespace {

// The kind of a declared type, by SQLite's own rules for its affinity, with
// dates, times and truth values told apart; reported when the name says
// nothing more.
QMetaType::Type declaredKind(const QString& declared, QMetaType::Type reported)
{
    const std::string type = UpperCase(declared.toStdString());
    const auto has = [&type](const char* word) { return type.find(word) != std::string::npos; };
    // Order matters: "DATETIME" is tested before "DATE" and "TIME", which it contains, and
    // "BIGINT" before "INT"; a type such as "TINYINT" still counts as Int.
    if (has("BOOL"))
        return QMetaType::Bool;
    if (has("DATETIME") || has("TIMESTAMP"))
        return QMetaType::QDateTime;
    if (has("DATE"))
        return QMetaType::QDate;
    if (has("TIME"))
        return QMetaType::QTime;
    if (has("BIGINT"))
        return QMetaType::LongLong;
    if (has("INT"))
        return QMetaType::Int;
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return QMetaType::QString;
    if (has("BLOB") || has("BYTEA"))
        return QMetaType::QByteArray;
    if (has("REAL") || has("FLOA") || has("DOUB"))
        return QMetaType::Double;
    return reported;
}

sqlite3_stmt* statementOf(const QSqlQuery& query)
{
    const QVariant handle = query.result()->handle();
    // The handle is an sqlite3_stmt* only for the SQLite driver; otherwise no statement is
    // returned and the driver's kinds are used.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

} // namespace

std::vector<SqliteColumn> SqliteColumns(const QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    sqlite3_stmt* statement = statementOf(query);
    std::vector<SqliteColumn> columns;
    for (int i = 0; i < record.count(); ++i) {
        const auto reported = static_cast<QMetaType::Type>(record.field(i).metaType().id());
        // sqlite3_column_decltype gives null for a result column that is an expression rather than
        // a table column, and then the reported kind stands with size 0.
        const char* declared = statement ? sqlite3_column_decltype(statement, i) : nullptr;
        if (!declared) {
            columns.push_back({reported, 0});
            continue;
        }
        const QString type = QString::fromUtf8(declared);
        // Only a single bracketed number counts: "VARCHAR(40)" gives QString and 40, while
        // "DECIMAL(10,2)" gives no size.
        const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("\\((\\d+)\\)")).match(type);
        columns.push_back({declaredKind(type, reported), length.hasMatch() ? length.captured(1).toInt() : 0});
    }
    return columns;
}

QVariant ToColumnKind(const QVariant& value, QMetaType::Type kind)
{
    if (value.isNull())
        return QVariant(QMetaType(kind));
    if (value.metaType().id() == kind)
        return value;
    // SQLite hands every integer over as a 64-bit one.
    if (kind == QMetaType::Int && value.metaType().id() == QMetaType::LongLong)
        return QVariant(static_cast<int>(value.toLongLong()));
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        switch (kind) {
        case QMetaType::QDateTime:
            // Dates and times stored as ISO 8601 text are parsed; a text that does not parse
            // yields an invalid value, not the original text.
            return QDateTime::fromString(text, Qt::ISODateWithMs);
        case QMetaType::QDate:
            return QDate::fromString(text, Qt::ISODate);
        case QMetaType::QTime:
            return QTime::fromString(text, Qt::ISODateWithMs);
        default:
            break;
        }
    }
    QVariant converted = value;
    // Any other mismatch uses QVariant's own conversion and keeps the value as fetched when that
    // fails; for example, a text "abc" in an Int column stays a text.
    return converted.convert(QMetaType(kind)) ? converted : value;
}

} // namespace ado
