/*
 * Steps the whole number in an attached field, from two arrow buttons or from the Up and Down
 * keys, pressed here or in the field. Every way ends in step(), which first lets aboutToStep()
 * refuse and then writes through setProgramText(), so the field raises changed().
 */
#include "ui/UpDownControl.h"

#include "ui/FieldEdit.h"

#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>

UpDownControl::UpDownControl(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    setFocusPolicy(Qt::TabFocus);
}

void UpDownControl::attach(FieldEdit *buddy)
{
    m_buddy = buddy;
    buddy->setStepper([this](int delta) { step(delta); });
    // The name is read once, so the field needs its accessible name before this call.
    m_up->setAccessibleName(buddy->accessibleName() + tr(" up"));
    m_down->setAccessibleName(buddy->accessibleName() + tr(" down"));
}

void UpDownControl::setRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // Only the position is clamped; the field's text stays until the next step.
    m_position = std::clamp(m_position, lower, upper);
}

void UpDownControl::step(int delta)
{
    bool allow = true;
    // The answer is read right after the emit, so a listener must be connected directly, not
    // queued.
    emit aboutToStep(delta, &allow);
    if (!allow || !m_buddy)
        return;
    // The field's own number when it reads as one, else the last position.
    const QByteArray text = m_buddy->text().trimmed().toLatin1();
    bool isNumber = false;
    const int typed = text.toInt(&isNumber);
    // With the range 1 to 10, Up on "50" gives 10; on "abc" at position 4 it gives 5.
    const int from = isNumber ? typed : m_position;
    // Typed text may hold any number; step in a wider type so the ends clamp.
    m_position = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(from) + delta, m_lower, m_upper));
    m_buddy->setProgramText(QString::number(m_position));
}

void UpDownControl::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

void UpDownControl::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys of the numeric keypad carry KeypadModifier and count as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Up)
        step(1);
    else if (plain && event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}
