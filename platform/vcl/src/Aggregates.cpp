/*
 * Sets up named aggregates over a client dataset's visible rows. Each aggregate parses an
 * expression of the form kind(field) or count(*) once, when it is created, and keeps only the kind
 * and the field name. Value scans the dataset's current view each time it is called, so the result
 * follows later edits and filtering without any caching. The dataset owns its aggregates through
 * AddAggregate and finds them by name with FindAggregate.
 */
#include "vcl/DBClient.h"

#include <QRegularExpression>

#include "RecordStore.h"

using vcl::detail::RowEntry;
using vcl::detail::SameName;
using vcl::detail::fieldNotFound;

// --- TAggregate

TAggregate::TAggregate(TClientDataSet& dataSet, std::string name, std::string expression)
    : dataSet_(&dataSet), name_(std::move(name)), expression_(std::move(expression))
{
    // One word, then one parenthesised argument: either a star or an identifier. Spaces are
    // allowed around each part; anything else fails to match.
    static const QRegularExpression form(QStringLiteral(R"(^\s*([A-Za-z]+)\s*\(\s*(\*|[A-Za-z_][A-Za-z0-9_]*)\s*\)\s*$)"));
    const auto match = form.match(QString::fromStdString(expression_));
    const std::string kind = LowerCase(match.captured(1).toStdString());
    // The kind is compared after lowering its case, so "SUM(Price)" gives Sum on field Price. An
    // unknown word such as "avg(Price)" throws.
    if (!match.hasMatch() || (kind != "max" && kind != "min" && kind != "sum" && kind != "count"))
        throw EDatabaseError(Format("Invalid aggregate expression: %s", expression_));
    kind_ = kind == "max" ? Kind::Max : kind == "min" ? Kind::Min : kind == "sum" ? Kind::Sum : Kind::Count;
    // Only count may take "*". With it the field name stays empty, so "max(*)" throws while
    // "count(*)" is accepted.
    if (match.captured(2) != u"*")
        fieldName_ = match.captured(2).toStdString();
    else if (kind_ != Kind::Count)
        throw EDatabaseError(Format("Invalid aggregate expression: %s", expression_));
}

QVariant TAggregate::Value() const
{
    // A closed dataset yields a null variant rather than throwing.
    if (!dataSet_->Active())
        return {};
    // The view is rebuilt here if it is stale, so view_ below reflects current filters and edits.
    dataSet_->ensureView();
    int column = -1;
    if (!fieldName_.empty()) {
        column = dataSet_->store_->columnOf(fieldName_);
        if (column < 0)
            fieldNotFound(fieldName_);
    }
    // For count(*) there is no column; the type defaults to integer only so that the comparer has
    // one to switch on.
    const TFieldType type = column >= 0 ? dataSet_->store_->columns[static_cast<std::size_t>(column)].DataType : TFieldType::ftInteger;
    // Orders two values by the column's type: integers numerically, dates by time, false before
    // true, and anything else as text.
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
        // For count(*) each row stands in as a non-null true, so every row in the view is counted.
        const QVariant value = column >= 0 ? row->values[static_cast<std::size_t>(column)] : QVariant(true);
        // Null values are skipped by all kinds, so count(Field) counts only non-null entries. Max,
        // Min and Sum stay null when no value is left.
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
            // Summing goes through toLongLong, so the running total is a 64-bit integer. The first
            // value starts from 0.
            result = (result.isNull() ? 0 : result.toLongLong()) + value.toLongLong();
            break;
        case Kind::Count:
            break;
        }
    }
    return kind_ == Kind::Count ? QVariant(count) : vcl::detail::Exposed(result);
}

// --- Aggregates

TAggregate& TClientDataSet::AddAggregate(const std::string& name, const std::string& expression)
{
    // Names are compared with SameName, the same rule FindAggregate uses.
    if (FindAggregate(name))
        throw EDatabaseError(Format("Duplicate aggregate name '%s'", name));
    // The aggregate lives in a unique_ptr, so the reference returned stays valid as more
    // aggregates are added.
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
