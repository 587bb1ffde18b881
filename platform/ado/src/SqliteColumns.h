// The kinds of an SQLite result's columns. The SQLite driver reports only
// integers, floating-point numbers, texts and blobs; the database keeps each
// column's declared type, which says more (dates, times, truth values).
#pragma once

#include <QMetaType>
#include <QVariant>

#include <vector>

class QSqlQuery;

namespace ado {

struct SqliteColumn {
    QMetaType::Type kind;
    int size; // the n of a declared "VARCHAR(n)", else 0
};

// Each column of an SQLite query that has run: its kind from its declared
// type when it has one, else what the driver reports.
std::vector<SqliteColumn> SqliteColumns(const QSqlQuery& query);

// A value the driver fetched, in the column's kind; a typed null for NULL.
// Dates and times are stored as ISO 8601 texts.
QVariant ToColumnKind(const QVariant& value, QMetaType::Type kind);

} // namespace ado
