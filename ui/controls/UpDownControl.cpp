#include "ui/controls/UpDownControl.h"

#include "ui/controls/FieldEdit.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>

namespace {

// One arrow of the pair. While the pair has the focus, each arrow draws its
// part of one focus frame around both.
class ArrowButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        const QWidget *pair = parentWidget();
        if (!pair || !pair->hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(pair);
        // The pair takes the focus from the keyboard only, so the frame
        // always shows.
        option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
        option.rect = pair->rect().translated(-pos()).adjusted(1, 1, -1, -1);
        option.backgroundColor = palette().color(QPalette::Button);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
};

} // namespace

UpDownControl::UpDownControl(QWidget *parent)
    : QWidget(parent), m_up(new ArrowButton(this)), m_down(new ArrowButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        // The field the arrows step takes the focus from them.
        connect(button, &QToolButton::pressed, this, [this] {
            if (m_buddy && m_buddy->isEnabled())
                m_buddy->setFocus(Qt::MouseFocusReason);
        });
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    setFocusPolicy(Qt::TabFocus);
}

void UpDownControl::attach(FieldEdit *buddy)
{
    m_buddy = buddy;
    buddy->setStepper([this](int delta) { step(delta); });
    buddy->installEventFilter(this);
    followBuddyEnabled();
    // A tab stop of its own, read by the field it steps.
    setAccessibleName(buddy->accessibleName() + tr(" up-down"));
    m_up->setAccessibleName(buddy->accessibleName() + tr(" up"));
    m_down->setAccessibleName(buddy->accessibleName() + tr(" down"));
}

bool UpDownControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buddy && event->type() == QEvent::EnabledChange)
        followBuddyEnabled();
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::followBuddyEnabled()
{
    // The field's own setting, not one it takes from a disabled window.
    setEnabled(m_buddy->isEnabledTo(m_buddy->parentWidget()));
}

void UpDownControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_up->update();
    m_down->update();
}

void UpDownControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_up->update();
    m_down->update();
}

void UpDownControl::setRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_position = std::clamp(m_position, lower, upper);
}

void UpDownControl::step(int delta)
{
    // A disabled pair changes nothing, its field included.
    if (!isEnabled())
        return;
    bool allow = true;
    emit aboutToStep(delta, &allow);
    if (!allow || !m_buddy)
        return;
    // The field's own number when it reads as one, else the last position.
    const QByteArray text = m_buddy->text().trimmed().toLatin1();
    bool isNumber = false;
    const int typed = text.toInt(&isNumber);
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
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Up)
        step(1);
    else if (plain && event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}
