// What the component framework's controls offer beyond Qt's widgets: colour
// values as the system holds them, the tag every component carries, panels
// that show a colour and report clicks, and filled shapes.
#pragma once

#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "vcl/Graphics.h"

QColor ColorToQColor(TColor colour);
TColor QColorToColor(const QColor& colour);

// The system's button-face colour (the colour of a panel that shows none yet).
TColor clBtnFace();

// A panel that shows its colour, carries a tag and reports clicks.
class TPanel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Lowered, Raised };

    explicit TPanel(QWidget* parent = nullptr, Bevel bevel = Bevel::Lowered);

    TColor Color() const { return colour_; }
    void SetColor(TColor colour);

    int Tag = 0;

signals:
    void clicked(TPanel* sender);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor colour_;
};

// A picture that reports clicks.
class TImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A rectangle filled with one colour and outlined with another.
class TShape : public QWidget {
    Q_OBJECT
public:
    TShape(QWidget* parent, TColor brush, TColor pen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_;
    QColor pen_;
};

// A button of a form, with its component name, caption and place.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, QRect geometry);

// Keeps a top-level window above all others, or takes it out of that band,
// without moving or resizing it.
void SetStayOnTop(QWidget& window, bool onTop);

class QButtonGroup;

// A captioned group of radio buttons, one per item, at most one selected.
// clicked() is raised whenever the selection changes, also when it is set
// from code, as the framework's radio group raised its click.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    // The selected item; -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);

signals:
    void clicked();

private:
    QButtonGroup* buttons_;
};
