#pragma once

#include <QDialog>
#include <functional>

class QDialogButtonBox;
class QLineEdit;
class QPushButton;

// Asks for a line number from 1 to the deck's line count; a number out of
// that range is refused (OK stays disabled and Enter does nothing). The
// answer goes to `goToLine`, counted from 0.
class GoToLineDialog : public QDialog
{
    Q_OBJECT

public:
    GoToLineDialog(QWidget *owner, std::function<void(int)> goToLine);

    // Opens the dialog window-modally for a deck of `count` lines, offering
    // `current` (counted from 1).
    void ask(int count, int current);

    QLineEdit *numberField() const { return m_number; }
    QPushButton *okButton() const;

public slots:
    void accept() override;

private:
    // The number typed, or 0 when it is out of range.
    int chosenLine() const;

    std::function<void(int)> m_goToLine;
    QLineEdit *m_number = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    int m_count = 0;
};
