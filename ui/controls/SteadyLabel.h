#pragma once

#include "ui/controls/DrawingKinds.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <tuple>

class QPainter;
class QStyle;

// A line of text that changes often, drawn as a label draws it. A new text is
// drawn again and nothing more: a QLabel's has the layout it sits in work out
// every size in the window again. Its width is what the layout gives it.
//
// The style lays a label's text out as a paragraph, which takes longer than
// drawing it; a line of plain text is drawn straight at its baseline instead,
// where that draws what the style draws: the first text of each kind
// (style, font, colour, height) is drawn both ways and compared.
class SteadyLabel : public QWidget
{
public:
    explicit SteadyLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // Whether the last paint drew the text straight, not through the style.
    bool drawnStraight() const { return m_drawnStraight; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The style, font, text colour, height and direction.
    using Kind = std::tuple<const QStyle *, QString, QRgb, int, int>;

    void drawAsTheStyle(QPainter &painter) const;
    void drawStraight(QPainter &painter) const;
    bool drawsAsTheStyle();
    // Whether the text drawn straight and by the style looks the same.
    bool drawnAlike() const;

    QString m_text;
    bool m_drawnStraight = false;
    KindVerdicts<Kind> m_straightAsTheStyle;
    FontKey m_fontKey;
};
