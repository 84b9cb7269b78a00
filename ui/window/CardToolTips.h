#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <string_view>

class LineListModel;
class QComboBox;
class QLineEdit;
class QListView;

// Tooltips that let the user read a card column by column:
// - a row of the line list shows its whole line under a column ruler, in the
//   window's fixed-pitch font (the list itself cuts long lines off);
// - the equation and Description fields show the card column at the caret,
//   the field's columns and the room left for typing.
class CardToolTips : public QObject
{
    Q_OBJECT

public:
    CardToolTips(QListView *list, const LineListModel &model, QLineEdit *equation,
                 QLineEdit *description, QComboBox *cardType, const QFont &font, QObject *parent);

    // The tooltip of a line (rich text), and of a field for its caret now.
    QString lineToolTip(std::string_view line) const;
    QString fieldToolTip(const QLineEdit *field) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListView *m_list;
    const LineListModel &m_model;
    QLineEdit *m_equation;
    QLineEdit *m_description;
    QComboBox *m_cardType;
    QFont m_font;
};
