#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>

// An icon made the first time it is drawn or measured. Handing such an icon
// to a widget makes nothing: what the window never shows (or shows later)
// costs nothing at start-up.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon &icon();

    std::function<QIcon()> m_make;
    QIcon m_icon;
};
