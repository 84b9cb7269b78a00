#pragma once

#include <QLineEdit>
#include <functional>

// A one-line field that behaves as the form's fields always have:
// - the typing limit binds every way the user brings text in (typing, the
//   clipboard, the X primary selection's middle-click paste, a drop, an input
//   method); text set by the program may be longer;
// - the user's text must fit the deck's single-byte (Latin-1) text: text with
//   any other character is refused whole;
// - text refused in whole or in part gives a beep, so a full field is not a
//   silent dead key;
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
    // characters as the typing limit leaves room for. The program's way in
    // (the keypad, the symbols): no beep.
    void insertWithinLimit(const QString &piece);

    void setStepper(std::function<void(int)> stepper) { m_stepper = std::move(stepper); }

signals:
    // Every change of the text, by the user or by the program.
    void changed();
    // The user's text was refused in whole or in part (the field beeps).
    void refused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void pasteWithinLimit();
    // Text the user brings in, in place of the selection.
    void enterUserText(const QString &piece);
    // What of `piece` may enter when `kept` characters of the text stay;
    // `*cut` tells whether any of it was refused.
    QString admitted(const QString &piece, qsizetype kept, bool *cut) const;
    void refuse();

    int m_typingLimit = 0; // 0: no limit
    bool m_settingText = false;
    std::function<void(int)> m_stepper;
};
