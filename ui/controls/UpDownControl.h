#pragma once

#include <QWidget>

class FieldEdit;
class QToolButton;

// A pair of arrows attached to the field before it. A step writes the next or
// previous whole number within the range into the field, without leading
// zeros and without wrapping at the ends.
// - It is enabled and disabled with its field, and looks it.
// - Clicking an arrow gives the field the focus, as the arrows' buddy.
// - It takes the focus from the Tab key only, and shows it with a focus frame
//   around both arrows.
// - It is named after its field ("Ref No. up-down"), the arrows "... up" and
//   "... down".
class UpDownControl : public QWidget
{
    Q_OBJECT

public:
    explicit UpDownControl(QWidget *parent = nullptr);

    void attach(FieldEdit *buddy);
    void setRange(int lower, int upper);
    int lower() const { return m_lower; }
    int upper() const { return m_upper; }

    // +1 steps up, -1 down.
    void step(int delta);

signals:
    // Raised before a step; a handler that sets *allow to false stops it.
    void aboutToStep(int delta, bool *allow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // With the focus on the arrows, the arrow keys step as the buttons do.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followBuddyEnabled();

    FieldEdit *m_buddy = nullptr;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
};
