#pragma once

#include <QString>
#include <QWidget>

// A line of text that changes often, drawn as a label draws it. A new text is
// drawn again and nothing more: a QLabel's has the layout it sits in work out
// every size in the window again. Its width is what the layout gives it.
class SteadyLabel : public QWidget
{
public:
    explicit SteadyLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
