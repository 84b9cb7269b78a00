#pragma once

#include "deck/DeckDiff.h"

#include <QDialog>
#include <QString>

#include <string>

class LineList;
class QPlainTextEdit;

// The lines that differ between the deck on disk and the line list, in a
// read-only window: what a save would change.
class CompareWindow : public QDialog
{
    Q_OBJECT

public:
    // A listing longer than this many differences is cut off, so that a
    // deck that is all new still opens at once.
    static constexpr std::size_t kShownDifferences = 10000;

    CompareWindow(const std::string &deckPath, const LineList &lines, LineEnd lineEnd,
                  QWidget *parent);

    QString text() const;

    // The listing: each difference with its line numbers and text, and a
    // line of marks under the columns a changed line changes.
    static QString report(const DeckComparison &comparison);

private:
    QPlainTextEdit *m_text = nullptr;
};
