#pragma once

#include <QRect>
#include <QScrollBar>

// A scroll bar drawn again on a change of its range or value only when what
// it shows changes: the handle's place and size, or an end reached. A list of
// ten thousand rows that gains one moves its handle by less than a pixel, yet
// QScrollBar draws itself again, which costs more than the rest of an edit.
class SteadyScrollBar : public QScrollBar
{
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look
    {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;

        bool operator==(const Look &) const = default;
    };
    Look look() const;

    // As last drawn: a resize draws the bar again without a slider change.
    Look m_drawn;
};
