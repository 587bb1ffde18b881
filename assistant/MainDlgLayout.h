// What the source files of the main dialog share of its layout: where the My
// Colors page stands among the pages, and how a caption is placed.
#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

namespace main_dialog {

constexpr int myColorsPage = 3;

inline QLabel* addLabel(QWidget* parent, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

} // namespace main_dialog
