/*
 * Drawing and measuring go through icon(), which runs m_make on first use and keeps the result.
 */
#include "ui/desktop/DeferredIconEngine.h"

void DeferredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                               QIcon::State state)
{
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return icon().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // At a ratio of 1.0, a 16 by 16 request gives at most 16 by 16 pixels.
    return icon().pixmap(size, 1.0, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return icon().availableSizes(mode, state);
}

const QIcon &DeferredIconEngine::icon()
{
    // Null stands for not made yet, so a null result is made again on the next call.
    if (m_icon.isNull())
        m_icon = m_make();
    return m_icon;
}
