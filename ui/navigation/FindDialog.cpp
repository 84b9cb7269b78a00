#include "ui/navigation/FindDialog.h"

#include "ui/Messages.h"
#include "ui/Prompter.h"
#include "ui/controls/LineListModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

QPushButton *button(const char *label, QWidget *parent)
{
    auto *result = new QPushButton(text(label), parent);
    result->setAutoDefault(false);
    return result;
}

} // namespace

FindDialog::FindDialog(QWidget *owner, const LineListModel &model, Prompter *prompter,
                       std::function<int()> selectedLine, std::function<void(int)> showLine)
    : QDialog(owner), m_model(model), m_prompter(prompter), m_selectedLine(std::move(selectedLine)),
      m_showLine(std::move(showLine))
{
    setWindowTitle(text(msg::kFindCaption));
    setModal(false);

    m_text = new QLineEdit(this);
    auto *label = new QLabel(text(msg::kFindWhatLabel), this);
    label->setBuddy(m_text);
    m_matchCase = new QCheckBox(text(msg::kMatchCaseLabel), this);
    // The search starts after the selected line, so without wrapping the
    // lines above it would never be reached.
    m_wrapAround = new QCheckBox(text(msg::kWrapAroundLabel), this);
    m_wrapAround->setChecked(true);
    m_findNext = button(msg::kFindNextButton, this);
    m_findNext->setDefault(true);
    m_findPrevious = button(msg::kFindPreviousButton, this);
    m_close = button(msg::kCloseButton, this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(m_matchCase, 1, 0, 1, 2);
    grid->addWidget(m_wrapAround, 2, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_findPrevious);
    buttons->addWidget(m_close);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 4, 1);
    grid->setRowStretch(3, 1);

    connect(m_text, &QLineEdit::textChanged, this, &FindDialog::updateButtons);
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(m_findPrevious, &QPushButton::clicked, this, &FindDialog::findPrevious);
    connect(m_close, &QPushButton::clicked, this, &FindDialog::reject);
    // The main window's keys for the next and previous hit work here too.
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
            &FindDialog::findNext);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this), &QShortcut::activated, this,
            &FindDialog::findPrevious);
    updateButtons();
}

void FindDialog::showForTyping()
{
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

bool FindDialog::hasText() const
{
    return !m_text->text().isEmpty();
}

void FindDialog::updateButtons()
{
    m_findNext->setEnabled(hasText());
    m_findPrevious->setEnabled(hasText());
}

void FindDialog::findNext()
{
    find(LineSearch::Direction::Forward);
}

void FindDialog::findPrevious()
{
    find(LineSearch::Direction::Backward);
}

void FindDialog::find(LineSearch::Direction direction)
{
    const QString wanted = m_text->text();
    if (wanted.isEmpty())
        return;
    // The deck is Latin-1: a character beyond it is in no line.
    const bool inLatin1 =
        std::all_of(wanted.begin(), wanted.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    std::optional<std::size_t> hit;
    if (inLatin1) {
        const QByteArray bytes = wanted.toLatin1();
        const LineSearch search(std::string_view(bytes.constData(), bytes.size()),
                                m_matchCase->isChecked());
        const int selected = m_selectedLine();
        const std::optional<std::size_t> from =
            selected >= 0 ? std::optional<std::size_t>(selected) : std::nullopt;
        hit = search.find(m_model.lines(), from, direction, m_wrapAround->isChecked());
    }
    if (hit) {
        m_showLine(static_cast<int>(*hit));
        return;
    }
    if (m_prompter)
        m_prompter->showOwnedBy(
            isVisible() ? this : parentWidget(),
            msg::format(msg::kCannotFindFormat, wanted.toLocal8Bit().toStdString()),
            msg::kFindCaption, Prompter::Buttons::Ok, Prompter::Icon::Information);
}
