/*
 * Turns a dataset's filter text into a FilterCondition and applies it when the cursor's view is
 * built. A condition exists only while filtering is on, the text is not empty and a store is
 * attached. Rows marked deleted are always hidden, whether or not filtering is on. Changing the
 * filter while open recompiles it and rebuilds the view, and a failure restores the previous
 * settings.
 */
#include "vcl/DBClient.h"

#include <QRegularExpression>

#include "FilterCondition.h"
#include "RecordStore.h"

using vcl::detail::FilterCondition;
using vcl::detail::RowEntry;
using vcl::detail::fieldNotFound;

// --- Filter

bool TClientDataSet::passesFilter(const RowEntry& row) const
{
    return row.status != TUpdateStatus::usDeleted && (!condition_ || condition_->holds(row));
}

void TClientDataSet::compileFilter()
{
    condition_.reset();
    if (!filtered_ || filter_.empty() || !store_)
        return;
    // Accepts only one comparison of a field name with an integer or a single-quoted string, where
    // '' stands for a quote inside the string.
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
    // A closed dataset only stores the settings.
    if (!Active())
        return;
    try {
        checkBrowsable();
        compileFilter();
    } catch (...) {
        // Puts the old settings back and recompiles them, so condition_ matches filter_ again
        // before the error propagates.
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
