// The compiled form of a dataset's filter, which its cursor tests each row against.
#pragma once

#include <QVariant>

#include <cstddef>

#include "RecordStore.h"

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
