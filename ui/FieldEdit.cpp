#include "ui/FieldEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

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

} // namespace

FieldEdit::FieldEdit(QWidget *parent) : QLineEdit(parent)
{
    // The stock length limit would also cut text set by the program.
    setMaxLength(32767);
    setDragEnabled(false);
    setAcceptDrops(false);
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

void FieldEdit::pasteWithinLimit()
{
    QString piece = QGuiApplication::clipboard()->text();
    // A one-line field takes the clipboard's first line only.
    const qsizetype lineEnd = piece.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0)
        piece.truncate(lineEnd);
    piece.remove(QLatin1Char('\r'));
    insertWithinLimit(piece);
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
        insertWithinLimit(event->text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FieldEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed text obeys the typing limit like typed text.
    if (!event->commitString().isEmpty() && event->preeditString().isEmpty() &&
        event->replacementLength() == 0) {
        insertWithinLimit(event->commitString());
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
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
