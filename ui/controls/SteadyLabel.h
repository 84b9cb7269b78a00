#pragma once

#include "ui/controls/DrawingKinds.h"
#include "ui/controls/PlacedFont.h"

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
//
// In a font without shaping or kerning (see withoutShaping), a new text is
// drawn again only where it differs from the old one: a count that goes up
// by one redraws a digit or two.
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
    // Draws the part of the text that reaches `exposed`.
    void drawStraight(QPainter &painter, const QRect &exposed) const;
    // The part of the label to draw again when its text changes from `was`
    // to `now`.
    QRect changedArea(const QString &was, const QString &now) const;
    bool drawsAsTheStyle();
    // Whether the text drawn straight and by the style looks the same.
    bool drawnAlike() const;

    QString m_text;
    bool m_drawnStraight = false;
    KindVerdicts<Kind> m_straightAsTheStyle;
    FontKey m_fontKey;
    mutable PlacedFonts m_placedFonts;
};
