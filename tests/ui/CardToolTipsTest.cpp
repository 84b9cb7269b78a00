#include "tests/ui/UiTestSupport.h"

#include "editor/CardRuler.h"
#include "ui/controls/FieldEdit.h"
#include "ui/window/DialogTemplate.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace uitest;

namespace {

class CardToolTipsTest : public WindowTest
{
protected:
    // What a pause of the mouse over `widget` at `at` shows.
    QString toolTipAt(QWidget *widget, QPoint at)
    {
        // A tooltip fades out a moment after it is hidden.
        QToolTip::hideText();
        for (int waited = 0; QToolTip::isVisible() && waited < 2000; waited += 20)
            QTest::qWait(20);
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    QString rowToolTip(int row)
    {
        const QModelIndex index = list()->model()->index(row, 0);
        return toolTipAt(list()->viewport(), list()->visualRect(index).center());
    }

    QString fieldToolTip(int id) { return toolTipAt(field(id), QPoint(5, 5)); }

    // Puts the caret with the keyboard.
    void caretTo(int id, int position)
    {
        QTest::keyClick(field(id), Qt::Key_Home);
        for (int i = 0; i < position; ++i)
            QTest::keyClick(field(id), Qt::Key_Right);
    }
};

TEST_F(CardToolTipsTest, ARowShowsItsWholeLineUnderARuler)
{
    const std::string longLine =
        uitest::card({{1, "L0010E"}, {8, "LEN = A + B"}, {80, "OVERRUN"}}) + "<&>\x01\xC9";
    install.writeDeck(joinLines({"* SHORT", "", longLine}));
    startOnDeck();

    const QString tip = rowToolTip(2);
    ASSERT_TRUE(Qt::mightBeRichText(tip)) << tip.toStdString();
    EXPECT_TRUE(tip.contains(window().font().family())) << tip.toStdString();
    QTextDocument document;
    document.setHtml(tip);
    QString shown = QString::fromLatin1(longLine);
    shown[95 + 3] = QChar(0xFFFD); // a control byte keeps its column
    EXPECT_EQ(document.toPlainText(),
              QString::fromLatin1(columnRuler(longLine.size())) + "\n" + shown);

    QTextDocument shortDocument;
    shortDocument.setHtml(rowToolTip(0));
    EXPECT_EQ(shortDocument.toPlainText(), "       \n1234567\n* SHORT");
    // An empty line has nothing to show.
    EXPECT_EQ(rowToolTip(1), QString());
}

TEST_F(CardToolTipsTest, FieldsShowTheCardColumnAtTheCaret)
{
    install.writeDeck(joinLines({deck::descriptor(), "L0010E LEN = DIAM + 1", "* NOTE"}));
    startOnDeck();
    activate();

    doubleClickRow(1);
    caretTo(dlg::IDC_EDT_EQUATION, 0);
    EXPECT_EQ(fieldToolTip(dlg::IDC_EDT_EQUATION), "column 8 of 8-79, 58 left");
    caretTo(dlg::IDC_EDT_EQUATION, 6);
    EXPECT_EQ(fieldToolTip(dlg::IDC_EDT_EQUATION), "column 14 of 8-79, 58 left");

    doubleClickRow(0);
    // The description is read with the blanks that fill its columns.
    caretTo(dlg::IDC_EDT_DESCRIPTION, 4);
    EXPECT_EQ(fieldToolTip(dlg::IDC_EDT_DESCRIPTION), "column 12 of 8-31, 0 left");
    retype(dlg::IDC_EDT_DESCRIPTION, "PIPE");
    EXPECT_EQ(fieldToolTip(dlg::IDC_EDT_DESCRIPTION), "column 12 of 8-31, 20 left");

    // A comment is the whole line from column 1.
    doubleClickRow(2);
    caretTo(dlg::IDC_EDT_EQUATION, 2);
    EXPECT_EQ(fieldToolTip(dlg::IDC_EDT_EQUATION), "column 3 of 1-95, 66 left");
}

} // namespace
