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
#include <QScreen>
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

// The space between the owner's frame and the dialog's.
constexpr int kGap = 8;

// `place` moved onto `screen` where it reaches past it; a window larger than
// the screen keeps its top left corner on it.
QRect onScreen(QRect place, const QRect &screen)
{
    place.moveLeft(
        std::max(screen.left(), std::min(place.left(), screen.right() + 1 - place.width())));
    place.moveTop(
        std::max(screen.top(), std::min(place.top(), screen.bottom() + 1 - place.height())));
    return place;
}

qint64 coveredArea(const QRect &place, const QRect &keepClear)
{
    const QRect covered = place.intersected(keepClear);
    return covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
}

} // namespace

QPoint placeClearOf(const QRect &owner, const QRect &keepClear, QSize size, const QRect &screen)
{
    const QRect candidates[] = {
        {{owner.right() + 1 + kGap, keepClear.top()}, size},            // right
        {{owner.left() - kGap - size.width(), keepClear.top()}, size},  // left
        {{keepClear.left(), owner.bottom() + 1 + kGap}, size},          // below
        {{keepClear.left(), owner.top() - kGap - size.height()}, size}, // above
    };
    // Outside the window where the screen has room for it.
    for (const QRect &place : candidates) {
        if (screen.contains(place) && coveredArea(place, keepClear) == 0)
            return place.topLeft();
    }
    // Pushed back onto the screen, over the window but not its list; else
    // over as little of the list as can be.
    QRect best;
    qint64 leastCovered = -1;
    for (const QRect &candidate : candidates) {
        const QRect place = onScreen(candidate, screen);
        const qint64 covered = coveredArea(place, keepClear);
        if (leastCovered < 0 || covered < leastCovered) {
            best = place;
            leastCovered = covered;
        }
    }
    return best.topLeft();
}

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
    m_status = new QLabel(this);
    // Room for the longest status from the start, so a status never resizes
    // the dialog under the pointer.
    const QFontMetrics metrics(m_status->font());
    m_status->setMinimumSize(std::max(metrics.horizontalAdvance(text(msg::kFindWrappedToTop)),
                                      metrics.horizontalAdvance(text(msg::kFindWrappedToBottom))),
                             metrics.height());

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
    grid->addWidget(m_status, 4, 0, 1, 3);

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
    if (!m_placed)
        placeClearOfKeptWidget();
    show();
    raise();
    activateWindow();
    m_text->setFocus();
    m_text->selectAll();
}

// Qt would centre the dialog on its owner, over the list whose lines it
// finds. Afterwards it stays where the user leaves it.
void FindDialog::placeClearOfKeptWidget()
{
    QWidget *owner = parentWidget();
    if (!m_keptInView || !owner || !owner->isVisible())
        return;
    m_placed = true;
    adjustSize();
    // The dialog has no frame yet; it will have one like its owner's.
    const QSize frame = size() + (owner->frameGeometry().size() - owner->size());
    const QRect keepClear(m_keptInView->mapToGlobal(QPoint(0, 0)), m_keptInView->size());
    const QScreen *screen = owner->screen();
    move(placeClearOf(owner->frameGeometry(), keepClear, frame,
                      screen ? screen->availableGeometry() : owner->frameGeometry()));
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
    const bool forward = direction == LineSearch::Direction::Forward;
    const int selected = m_selectedLine();
    const std::optional<std::size_t> from =
        selected >= 0 ? std::optional<std::size_t>(selected) : std::nullopt;
    std::optional<std::size_t> hit;
    if (inLatin1) {
        const QByteArray bytes = wanted.toLatin1();
        const LineSearch search(std::string_view(bytes.constData(), bytes.size()),
                                m_matchCase->isChecked());
        hit = search.find(m_model.lines(), from, direction, m_wrapAround->isChecked());
    }
    // The selected line itself, found again, was reached round the deck too.
    const bool wrapped = hit && from && (forward ? *hit <= *from : *hit >= *from);
    m_status->setText(!wrapped  ? QString()
                      : forward ? text(msg::kFindWrappedToTop)
                                : text(msg::kFindWrappedToBottom));
    if (hit) {
        m_showLine(static_cast<int>(*hit));
        return;
    }
    if (m_prompter)
        m_prompter->showOwnedBy(isVisible() ? this : parentWidget(),
                                msg::format(msg::kCannotFindFormat, wanted.toStdString()),
                                msg::kFindCaption, Prompter::Buttons::Ok,
                                Prompter::Icon::Information);
}
