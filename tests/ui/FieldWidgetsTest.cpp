#include "ui/FieldEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
