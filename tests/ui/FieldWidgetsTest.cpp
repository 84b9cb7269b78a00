#include "ui/controls/FieldEdit.h"

#include "tests/support/Printing.h"
#include "tests/ui/UiTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A field with the equation field's typing limit.
class FieldEditTest : public ::testing::Test
{
protected:
    FieldEditTest() { edit.setTypingLimit(72); }

    void paste(const QString &clip)
    {
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    }

    FieldEdit edit;
};

TEST_F(FieldEditTest, TypingStopsAtTheLimit)
{
    const QString text70(70, QLatin1Char('a'));
    edit.setProgramText(text70);
    edit.end(false);

    QTest::keyClicks(&edit, "xyz");

    EXPECT_EQ(edit.text(), text70 + "xy");
}

TEST_F(FieldEditTest, PasteTakesOnlyTheRoomLeft)
{
    edit.setProgramText(QString(68, QLatin1Char('a')) + "bc");
    // Replace "bc": 68 characters stay, so four fit.
    edit.setSelection(68, 2);

    paste("123456\nsecond line");

    EXPECT_EQ(edit.text(), QString(68, QLatin1Char('a')) + "1234");
    EXPECT_EQ(edit.cursorPosition(), 72);
}

TEST_F(FieldEditTest, TheProgramMaySetMoreThanTheLimit)
{
    const QString blanks(128, QLatin1Char(' '));
    edit.setProgramText(blanks);
    EXPECT_EQ(edit.text(), blanks);

    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_X);
    paste("y");
    EXPECT_EQ(edit.text(), blanks);
}

TEST_F(FieldEditTest, ProgramTextPutsTheCaretAtTheStartAndSignalsInsideTheCall)
{
    edit.setProgramText("old");
    edit.end(false);
    std::vector<std::pair<QString, int>> seen;
    QObject::connect(&edit, &FieldEdit::changed, &edit, [&] {
        seen.emplace_back(edit.text(), edit.cursorPosition());
        // A change rule that moves the caret has the last word.
        edit.setCursorPosition(2);
    });

    edit.setProgramText("new text");

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::pair<QString, int>("new text", 0)));
    EXPECT_EQ(edit.cursorPosition(), 2);
}

TEST_F(FieldEditTest, EveryTypedCharacterSignalsOnce)
{
    int changes = 0;
    QObject::connect(&edit, &FieldEdit::changed, &edit, [&] { ++changes; });

    QTest::keyClicks(&edit, "ab");
    QTest::keyClick(&edit, Qt::Key_Backspace);

    EXPECT_EQ(changes, 3);
    EXPECT_EQ(edit.text(), "a");
}

// ---- every way the user brings text in -----------------------------------

enum class Way { Typing, CtrlV, ShiftInsert, MiddleClick, Drop, InputMethod };

struct WayRow
{
    const char *name;
    Way way;
};

void PrintTo(const WayRow &row, std::ostream *out)
{
    *out << row.name;
}

// A shown field with the equation field's limit, so input can come through
// the window system.
class FieldEntryTest : public ::testing::TestWithParam<WayRow>
{
protected:
    void SetUp() override
    {
        if (GetParam().way == Way::MiddleClick && !hasPrimarySelection()) {
            // The run on X must not pass by skipping.
            ASSERT_FALSE(qEnvironmentVariableIsSet("DIZARUVI_REQUIRE_PRIMARY_SELECTION"))
                << "no primary selection on the " << qPrintable(QGuiApplication::platformName())
                << " platform";
            GTEST_SKIP() << "no X primary selection on the "
                         << qPrintable(QGuiApplication::platformName())
                         << " platform (the run on X has it)";
        }
        edit.setTypingLimit(72);
        // Wide enough for the whole limit in the platform's font (the
        // offscreen platform on Windows has no system fonts, and measures
        // wider), so the point at its right end is past the text.
        const int fullWidth = edit.fontMetrics().horizontalAdvance(QString(80, QLatin1Char('a')));
        edit.resize(std::max(600, fullWidth), 30);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }

    static bool hasPrimarySelection() { return QGuiApplication::clipboard()->supportsSelection(); }

    // Brings `piece` in the way of the row, at the end of the text.
    void bringIn(Way way, const QString &piece)
    {
        edit.end(false);
        const QPoint atTheEnd(edit.width() - 5, edit.height() / 2);
        switch (way) {
        case Way::Typing:
            for (const QChar c : piece)
                QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
            break;
        case Way::CtrlV:
            QGuiApplication::clipboard()->setText(piece);
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::ShiftInsert:
            QGuiApplication::clipboard()->setText(piece);
            QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Way::MiddleClick:
            QGuiApplication::clipboard()->setText(piece, QClipboard::Selection);
            uitest::clickThroughWindowSystem(&edit, atTheEnd, Qt::MiddleButton);
            break;
        case Way::Drop: {
            // From another program: enter, move and drop through the window.
            QMimeData data;
            data.setText(piece);
            QWindow *window = edit.windowHandle();
            const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
            QDragEnterEvent enter(atTheEnd, actions, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &enter);
            QDragMoveEvent move(atTheEnd, actions, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &move);
            QDropEvent drop(atTheEnd, actions, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &drop);
            dropAccepted = drop.isAccepted();
            break;
        }
        case Way::InputMethod: {
            QInputMethodEvent composed;
            composed.setCommitString(piece);
            QCoreApplication::sendEvent(&edit, &composed);
            break;
        }
        }
    }

    FieldEdit edit;
    bool dropAccepted = false;
};

TEST_P(FieldEntryTest, TextIsCutToTheRoomLeftAndTheFieldBeeps)
{
    const QString kept(68, QLatin1Char('a'));
    edit.setProgramText(kept);
    QSignalSpy refused(&edit, &FieldEdit::refused);

    bringIn(GetParam().way, "123456");

    EXPECT_EQ(edit.text(), kept + "1234");
    // Each key typed into the full field beeps.
    EXPECT_EQ(refused.count(), GetParam().way == Way::Typing ? 2 : 1);
    if (GetParam().way == Way::Drop) {
        EXPECT_TRUE(dropAccepted);
    }
}

TEST_P(FieldEntryTest, TextThatFitsGoesInSilently)
{
    edit.setProgramText(QString(66, QLatin1Char('a')));
    QSignalSpy refused(&edit, &FieldEdit::refused);

    // Latin-1 beyond ASCII is deck text too.
    const QString latin1 = QString::fromLatin1("\xB0"
                                               "C \xE9t\xE9");
    bringIn(GetParam().way, latin1);

    EXPECT_EQ(edit.text(), QString(66, QLatin1Char('a')) + latin1);
    EXPECT_EQ(refused.count(), 0);
}

TEST_P(FieldEntryTest, CharactersTheDeckCannotHoldAreRefusedWithABeep)
{
    edit.setProgramText("PIPE");
    QSignalSpy refused(&edit, &FieldEdit::refused);

    bringIn(GetParam().way, QString::fromUtf8("\u20AC"));
    bringIn(GetParam().way, QString::fromUtf8("5 \u2013 6"));

    // Typed, each key stands alone; any other way, the text goes in whole or
    // not at all.
    EXPECT_EQ(edit.text(), GetParam().way == Way::Typing ? "PIPE5  6" : "PIPE");
    EXPECT_EQ(refused.count(), 2);
    if (GetParam().way == Way::Drop) {
        EXPECT_FALSE(dropAccepted) << "the source of a moving drag would lose its text";
    }
}

INSTANTIATE_TEST_SUITE_P(
    FieldEdit, FieldEntryTest,
    ::testing::Values(WayRow{"Typing", Way::Typing}, WayRow{"CtrlV", Way::CtrlV},
                      WayRow{"ShiftInsert", Way::ShiftInsert},
                      WayRow{"MiddleClickOfThePrimarySelection", Way::MiddleClick},
                      WayRow{"Drop", Way::Drop}, WayRow{"InputMethod", Way::InputMethod}),
    testsupport::RowName());

} // namespace
