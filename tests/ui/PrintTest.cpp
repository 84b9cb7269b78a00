#include "tests/ui/UiTestSupport.h"

#include "ui/DialogTemplate.h"
#include "ui/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>

using namespace uitest;

namespace {

const char *const kDqWarning = "DIZaRuvi Warning";

std::string realFolder(const QString &path)
{
    return QFileInfo(path).canonicalFilePath().toStdString();
}

// Print from the File menu with the printer choice scripted: cancelled, or
// accepted with a PDF file as the printer.
class PrintTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_output.isValid());
    }

    void configure(DlgEnvironment &environment) override
    {
        environment.choosePrinter = [this](QPrinter &printer, const QString &title) {
            choices.push_back({title, realFolder(QDir::currentPath())});
            if (!acceptPrinter)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath());
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            return true;
        };
    }

    QString pdfPath() const { return m_output.filePath(QStringLiteral("print.pdf")); }
    QString dataDir() const
    {
        return QString::fromStdString(
            std::filesystem::path(install.deckPath()).parent_path().string());
    }

    // Applies a new comment to the last line, as the user does.
    void changeLastLine(const QString &text)
    {
        clickRow(static_cast<int>(listLines().size()) - 1);
        click(dlg::IDC_BTN_EDIT);
        retype(dlg::IDC_EDT_EQUATION, text);
        click(dlg::IDC_BTN_APPLY);
    }

    struct Choice
    {
        QString title;
        std::string folder;
    };
    std::vector<Choice> choices;
    bool acceptPrinter = true;

private:
    QTemporaryDir m_output;
};

TEST_F(PrintTest, CancelledChoicePrintsNothing)
{
    acceptPrinter = false;
    startOnDeck();
    ASSERT_TRUE(QDir::setCurrent(dataDir()));

    triggerMenu(dlg::ID_FILE_PRINT);

    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].title, QString::fromStdString("Print - " + install.deckPath()));
    EXPECT_EQ(choices[0].folder, realFolder(QString::fromStdString(install.lineSizeEqnDir())));
    EXPECT_FALSE(QFile::exists(pdfPath()));
    // The folder that was current before, not SourceDir.
    EXPECT_EQ(realFolder(QDir::currentPath()), realFolder(dataDir()));
    EXPECT_TRUE(prompter.shown().empty());
}

// A deck that became a folder while the editor was open prints as a missing
// one: nothing, without a word, and the unsaved changes stay.
TEST_F(PrintTest, ADeckThatBecameAFolderPrintsNothingAndKeepsTheChanges)
{
    startOnDeck();
    changeLastLine(QStringLiteral("UNSAVED CHANGE"));
    const std::vector<std::string> edited = listLines();
    QFile::remove(QString::fromStdString(install.deckPath()));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(install.deckPath())));

    triggerMenu(dlg::ID_FILE_PRINT);

    ASSERT_EQ(choices.size(), 1u);
    EXPECT_FALSE(QFile::exists(pdfPath()));
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(listLines(), edited);
    EXPECT_EQ(g_bModified, 1);
}

TEST_F(PrintTest, PrintsTheFileAsLastSavedWithoutAsking)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    startOnDeck();
    changeLastLine(QStringLiteral("SAVED CHANGE"));
    prompter.expect(kDqWarning, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    changeLastLine(QStringLiteral("UNSAVED CHANGE"));
    ASSERT_EQ(g_bModified, 1);
    ASSERT_EQ(listLines().back(), "* UNSAVED CHANGE");
    prompter.forget();
    ASSERT_TRUE(QDir::setCurrent(dataDir()));

    triggerMenu(dlg::ID_FILE_PRINT);

    EXPECT_TRUE(prompter.shown().empty()) << "Print asks nothing about unsaved changes";
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].folder, realFolder(QString::fromStdString(install.lineSizeEqnDir())));
    EXPECT_EQ(realFolder(QDir::currentPath()), realFolder(dataDir()));
    EXPECT_EQ(g_bModified, 1);

    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdfPath(), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(-1));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    lines.removeAll(QStringLiteral("\f"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("* LINE SIZE EQUATIONS"),
                                  QString::fromStdString(deck::descriptor()).simplified(),
                                  QStringLiteral("L0010E A+B"), QStringLiteral("* SAVED CHANGE")}))
        << text.toStdString();
}

} // namespace
