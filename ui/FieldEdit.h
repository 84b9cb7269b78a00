#pragma once

#include <QLineEdit>
#include <functional>

// A one-line field that behaves as the form's fields always have:
// - the typing limit binds typing and pasting only; text set by the program
//   may be longer;
// - setting the whole text from the program puts the caret at 0 and raises
//   changed() at once, inside the setting call, so a change rule that moves
//   the caret has the last word;
// - the selection survives the focus moving to a keypad button;
// - with a stepper attached, the Up and Down keys step the value.
class FieldEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FieldEdit(QWidget *parent = nullptr);

    void setTypingLimit(int limit) { m_typingLimit = limit; }

    // The program's way to set the text (never QLineEdit::setText).
    void setProgramText(const QString &text);

    // Replaces the selection as pasting would: of `piece` only as many
    // characters as the typing limit leaves room for.
    void insertWithinLimit(const QString &piece);

    void setStepper(std::function<void(int)> stepper) { m_stepper = std::move(stepper); }

signals:
    // Every change of the text, by the user or by the program.
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void pasteWithinLimit();

    int m_typingLimit = 0; // 0: no limit
    bool m_settingText = false;
    std::function<void(int)> m_stepper;
};
