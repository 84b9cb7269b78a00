#include "tests/ui/UiTestSupport.h"

#include "ui/Globals.h"
#include "ui/desktop/PrinterChoice.h"
#include "ui/window/DialogTemplate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
#include <functional>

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
            if (setUpPrinter)
                setUpPrinter(printer);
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
    // What else the user chose in the dialog.
    std::function<void(QPrinter &)> setUpPrinter;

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

// The deck's lines, each named by its number, for counting what was printed.
std::string numberedDeck(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "* LINE" + std::to_string(i) + "\n";
    return text;
}

QString pdfText(const QString &pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QProcess process;
    process.start(pdftotext, {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(-1))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(PrintTest, PrintsTheWholeFileWhateverPageRangeThePrinterWasGiven)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    install.writeDeck(numberedDeck(150)); // three pages
    setUpPrinter = [](QPrinter &printer) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
    };
    startOnDeck();

    triggerMenu(dlg::ID_FILE_PRINT);

    EXPECT_TRUE(prompter.shown().empty());
    const QString text = pdfText(pdfPath());
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3) << "pages";
    for (int i = 1; i <= 150; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("LINE%1\n").arg(i))) << "line " << i;
}

TEST_F(PrintTest, PrinterThatCannotBeOpenedIsReported)
{
    const QString unreachable = QDir(pdfPath()).filePath(QStringLiteral("no folder/print.pdf"));
    setUpPrinter = [&](QPrinter &printer) { printer.setOutputFileName(unreachable); };
    startOnDeck();
    prompter.expect("Error", Prompter::Answer::Ok);

    triggerMenu(dlg::ID_FILE_PRINT);

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              "Unable to open the printer " + unreachable.toStdString() + ". Nothing was printed.");
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(prompter.shown()[0].owner, Prompter::Owner::MainWindow);
    EXPECT_FALSE(QFile::exists(unreachable));
}

// About 1,640 pages: the job shows its progress, with the busy cursor, and
// its Cancel ends the job with no file left behind.
TEST_F(PrintTest, LongJobShowsProgressAndCanBeCancelled)
{
    install.writeDeck(numberedDeck(100000));
    startOnDeck();
    QProgressDialog *seen = nullptr;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool windowBlocked = false;
    int valueAtCancel = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *progress = window().findChild<QProgressDialog *>();
        if (!progress || !progress->isVisible())
            return;
        watcher.stop();
        seen = progress;
        cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                : Qt::ArrowCursor;
        windowBlocked = QApplication::activeModalWidget() == progress;
        valueAtCancel = progress->value();
        QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    });
    watcher.start(20);

    triggerMenu(dlg::ID_FILE_PRINT);

    ASSERT_NE(seen, nullptr) << "no progress was shown";
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_TRUE(windowBlocked);
    EXPECT_GT(valueAtCancel, 0);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_FALSE(QFile::exists(pdfPath())) << "a cancelled job left its file";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window().findChild<QProgressDialog *>(), nullptr);
}

// ---- the platform's print dialog ---------------------------------------------

// The real dialog, driven through its own widgets once it is shown.
TEST(PrinterChoiceTest, OffersPdfOnLinuxAndNoChoiceOfPages)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("deck.pdf"));
    QStringList printers;
    bool rangeEnabled = true;
    bool pageSetEnabled = false;
    bool allChecked = false;
    QString title;
    QTimer::singleShot(0, [&] {
        QPrintDialog *dialog = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QPrintDialog *>(widget); found && found->isVisible())
                dialog = found;
        }
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i)
            printers << combo->itemText(i);
        if (auto *range = dialog->findChild<QAbstractButton *>(QStringLiteral("printRange")))
            rangeEnabled = range->isEnabled();
        if (auto *all = dialog->findChild<QAbstractButton *>(QStringLiteral("printAll")))
            allChecked = all->isChecked();
        if (auto *pageSet = dialog->findChild<QComboBox *>(QStringLiteral("pageSetCombo")))
            pageSetEnabled = pageSet->isEnabled();
        // The user picks the PDF and names its file.
        combo->setCurrentIndex(combo->count() - 1);
        if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            file->setText(pdf);
        dialog->accept();
    });

    QPrinter printer(QPrinter::HighResolution);
    const bool chosen = choosePrinter(printer, QStringLiteral("Print - deck"));

    EXPECT_EQ(title, QStringLiteral("Print - deck"));
    EXPECT_FALSE(rangeEnabled);
    EXPECT_FALSE(pageSetEnabled);
    EXPECT_TRUE(allChecked);
#ifdef Q_OS_LINUX
    EXPECT_TRUE(printers.contains(QStringLiteral("Print to File (PDF)")))
        << printers.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), pdf);
#else
    (void)chosen;
#endif
}

} // namespace
