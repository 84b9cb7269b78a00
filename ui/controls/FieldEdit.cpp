#include "ui/controls/FieldEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace {

// What the keyboard would type: printable characters only.
bool isTypedText(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

// A one-line field takes the first line of a text brought in.
QString firstLine(QString text)
{
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0)
        text.truncate(lineEnd);
    text.remove(QLatin1Char('\r'));
    return text;
}

// The deck's text is single-byte: what Latin-1 cannot hold would be saved as
// something else.
bool fitsSingleByteText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

} // namespace

FieldEdit::FieldEdit(QWidget *parent) : QLineEdit(parent)
{
    // The stock length limit would also cut text set by the program.
    setMaxLength(32767);
    // Text may be dropped in (within the limit), not dragged out.
    setDragEnabled(false);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_settingText)
            emit changed();
    });
}

void FieldEdit::setProgramText(const QString &text)
{
    // Setting the text a field already shows, with nothing to undo and
    // nothing selected, would only lay it out and paint it again.
    const bool unchanged =
        text == this->text() && !hasSelectedText() && !isUndoAvailable() && !isRedoAvailable();
    m_settingText = true;
    if (!unchanged)
        QLineEdit::setText(text);
    setCursorPosition(0);
    m_settingText = false;
    emit changed();
}

void FieldEdit::insertWithinLimit(const QString &piece)
{
    QString allowed = piece;
    if (m_typingLimit > 0) {
        const qsizetype kept = text().size() - selectedText().size();
        const qsizetype room = std::max<qsizetype>(0, m_typingLimit - kept);
        allowed.truncate(room);
    }
    if (allowed.isEmpty() && !hasSelectedText())
        return;
    insert(allowed);
}

QString FieldEdit::admitted(const QString &piece, qsizetype kept, bool *cut) const
{
    if (!fitsSingleByteText(piece)) {
        *cut = true;
        return {};
    }
    QString allowed = piece;
    if (m_typingLimit > 0)
        allowed.truncate(std::max<qsizetype>(0, m_typingLimit - kept));
    *cut = allowed.size() < piece.size();
    return allowed;
}

void FieldEdit::enterUserText(const QString &piece)
{
    bool cut = false;
    const QString allowed = admitted(piece, text().size() - selectedText().size(), &cut);
    // A text refused for its characters leaves the field as it was; one cut
    // at the limit goes in as far as it fits.
    if (fitsSingleByteText(piece) && (!allowed.isEmpty() || hasSelectedText()))
        insert(allowed);
    if (cut)
        refuse();
}

void FieldEdit::refuse()
{
    QApplication::beep();
    emit refused();
}

void FieldEdit::pasteWithinLimit()
{
    enterUserText(firstLine(QGuiApplication::clipboard()->text()));
}

void FieldEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_stepper && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        event->modifiers() == Qt::NoModifier) {
        m_stepper(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteWithinLimit();
        return;
    }
    if (isTypedText(event)) {
        enterUserText(event->text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FieldEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed text obeys the typing limit like typed text.
    if (!event->commitString().isEmpty() && event->preeditString().isEmpty() &&
        event->replacementLength() == 0) {
        enterUserText(event->commitString());
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void FieldEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The stock field pastes the X primary selection on a middle click past
    // any limit; here it enters as any other pasted text.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        enterUserText(firstLine(clipboard->text(QClipboard::Selection)));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FieldEdit::dropEvent(QDropEvent *event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // A drop inserts at the drop point and replaces nothing, so the whole
    // text stays beside it.
    bool cut = false;
    const QString allowed = admitted(firstLine(event->mimeData()->text()), text().size(), &cut);
    if (allowed.isEmpty()) {
        // Refused: the drag's source keeps its text, and the drop caret goes.
        event->ignore();
        QDragLeaveEvent leave;
        QLineEdit::dragLeaveEvent(&leave);
    } else {
        QMimeData cutText;
        cutText.setText(allowed);
        QDropEvent drop(event->position(), event->possibleActions(), &cutText, event->buttons(),
                        event->modifiers(), event->type());
        drop.setDropAction(event->dropAction());
        QLineEdit::dropEvent(&drop);
        event->setDropAction(drop.dropAction());
        event->setAccepted(drop.isAccepted());
    }
    if (cut)
        refuse();
}

void FieldEdit::focusOutEvent(QFocusEvent *event)
{
    // The stock field drops its selection when it loses the focus; the
    // keypad inserts over that selection, so keep it.
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().size());
    const bool caretAtStart = cursorPosition() == start;
    QLineEdit::focusOutEvent(event);
    if (start >= 0 && length > 0) {
        if (caretAtStart)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    }
}

void FieldEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &FieldEdit::pasteWithinLimit);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
