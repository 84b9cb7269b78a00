#pragma once

#include <QComboBox>

// A drop-down list without typing. The mouse wheel goes to the control with
// the focus: closed and without the focus, the list leaves the wheel to the
// window behind it, so a wheel turn over it never changes a choice by
// accident. With the focus, a wheel notch moves the choice as an arrow key
// does, and counts as the user's choice. The wheel does not give it the
// focus; a click or the Tab key does.
class DropDownList : public QComboBox
{
    Q_OBJECT

public:
    explicit DropDownList(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
