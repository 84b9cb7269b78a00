/*
 * Offers a line number for editing and hands the accepted one to a callback. ask() opens the
 * dialog and returns at once, so the answer arrives later through accept(). chosenLine() holds the
 * one range test, which both the OK button's state and accept() rely on.
 */
#include "ui/navigation/GoToLineDialog.h"

#include "ui/Messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Enough digits for any line count the deck can hold.
const QString kDigits = QStringLiteral("[0-9]{0,10}");

} // namespace

GoToLineDialog::GoToLineDialog(QWidget *owner, std::function<void(int)> goToLine)
    : QDialog(owner), m_goToLine(std::move(goToLine))
{
    setWindowTitle(QString::fromLatin1(msg::kGoToLineCaption));
    m_number = new QLineEdit(this);
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(kDigits), this));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *form = new QFormLayout;
    form->addRow(QString::fromLatin1(msg::kLineNumberLabel), m_number);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &GoToLineDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &GoToLineDialog::reject);
    connect(m_number, &QLineEdit::textChanged, this,
            [this] { okButton()->setEnabled(chosenLine() > 0); });
}

QPushButton *GoToLineDialog::okButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

void GoToLineDialog::ask(int count, int current)
{
    // Set before the text, because setText can fire textChanged, whose handler tests the number
    // against m_count.
    m_count = count;
    m_number->setText(QString::number(current));
    // An unchanged text sends no textChanged, yet the count may be new: "1" offered again after
    // the deck grew from 0 lines to 5 must enable OK.
    okButton()->setEnabled(chosenLine() > 0);
    m_number->selectAll();
    m_number->setFocus();
    open();
}

int GoToLineDialog::chosenLine() const
{
    bool isNumber = false;
    // Ten digits can exceed an int, so the value is compared as 64 bits and narrowed only once it
    // is known to be within m_count.
    const qlonglong line = m_number->text().toLongLong(&isNumber);
    return isNumber && line >= 1 && line <= m_count ? static_cast<int>(line) : 0;
}

void GoToLineDialog::accept()
{
    const int line = chosenLine();
    if (line == 0)
        return;
    QDialog::accept();
    m_goToLine(line - 1);
}
