// An item delegate whose items take as many lines as the view's width needs
// for their text. Item views ask for an item's size without the width it will
// have, so that word-wrapped text would keep one line and lose its end.
#pragma once

#include <QAbstractItemView>
#include <QStyledItemDelegate>

class WrappingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem within = option;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            within.rect = QRect(0, 0, view->viewport()->width(), 1);
        return QStyledItemDelegate::sizeHint(within, index);
    }
};
