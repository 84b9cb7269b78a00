#include "tests/ui/UiTestSupport.h"

#include "tests/support/Environment.h"
#include "tests/support/PdfText.h"
#include "tests/support/Printing.h"
#include "tests/support/ScratchFolder.h"
#include "ui/Globals.h"
#include "ui/desktop/PrinterChoice.h"
#include "ui/window/DialogTemplate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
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
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

const char *const kDqWarning = "DIZaRuvi Warning";

// The printed text as pdftotext gives it: each page's lines and a form feed.
QString pdfText(const QString &pdf)
{
    const std::optional<pdftext::Document> document = pdftext::read(pdf);
    if (!document)
        return {};
    QString text;
    for (const std::vector<pdftext::Glyph> &page : document->pages)
        text += pdftext::pageText(page) + QLatin1Char('\f');
    return text;
}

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

    const QString text = pdfText(pdfPath());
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

TEST_F(PrintTest, PrintsTheWholeFileWhateverPageRangeThePrinterWasGiven)
{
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

// Qt's own print dialog, driven through its widgets; on Windows the dialog is
// the system's, which these tests cannot reach.
#ifndef _WIN32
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

// ---- the file the PDF goes to --------------------------------------------------

// The print dialog as the user meets it: File > Print, choose "Print to File
// (PDF)" and press Print at once. The PDF must be written where the dialog
// proposed, with no box refusing the name. The home and documents folders
// are the test's own.
class PdfAtTheFirstTryTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        WindowTest::SetUp();
    }

    void configure(DlgEnvironment &environment) override
    {
        environment.choosePrinter = &choosePrinter;
    }

    // Picks the PDF in the shown print dialog's printer list with the End
    // key and presses Print; a box the dialog shows instead of printing is
    // told and closed, and the dialog cancelled.
    void pressPrintAtOnce()
    {
        QTimer::singleShot(0, [this] {
            QPrintDialog *dialog = nullptr;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<QPrintDialog *>(widget); found && found->isVisible())
                    dialog = found;
            }
            ASSERT_NE(dialog, nullptr);
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            ASSERT_TRUE(printers && file && buttons);
            printers->setFocus();
            QTest::keyClick(printers, Qt::Key_End);
            proposed = file->text();
            QTimer refusal;
            QObject::connect(&refusal, &QTimer::timeout, [this, dialog] {
                for (QMessageBox *box : dialog->findChildren<QMessageBox *>()) {
                    if (box->isVisible()) {
                        refusals << box->text();
                        box->reject();
                    }
                }
            });
            refusal.start(20);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        triggerMenu(dlg::ID_FILE_PRINT);
    }

    QString proposed;
    QStringList refusals;

private:
    QTemporaryDir m_home;
    testsupport::ScopedEnvironment m_homeVariable{"HOME", m_home.path().toStdString()};
    testsupport::ScopedEnvironment m_configVariable{"XDG_CONFIG_HOME",
                                                    m_home.filePath("config").toStdString()};
};

TEST_F(PdfAtTheFirstTryTest, PrintWritesThePdfBesideTheDeck)
{
    startOnDeck();

    pressPrintAtOnce();

    const QString expected = QFileInfo(QString::fromStdString(install.deckPath()))
                                 .absoluteDir()
                                 .filePath(QStringLiteral("DECK.pdf"));
    EXPECT_EQ(proposed, expected);
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(QFileInfo(expected).size(), 0) << "no PDF was written";
    EXPECT_TRUE(prompter.shown().empty());
}
#endif

#ifndef _WIN32
// Where the proposal goes when the deck's folder takes no new files. Each
// row runs as an unprivileged user when the tests run as root, whom
// permission bits do not stop.
struct ProposalRow
{
    const char *name;
    bool deckFolderWritable;
    bool deckFolderExists;
    bool documentsExists;
    const char *expectedFolder; // "deck", "documents" or "home"
};

class ProposedPdfPathTest : public ::testing::TestWithParam<ProposalRow>
{
};

TEST_P(ProposedPdfPathTest, IsAbsoluteAndInAFolderThatTakesIt)
{
    const ProposalRow &row = GetParam();
    testsupport::ScratchFolder root;
    namespace stdfs = std::filesystem;
    stdfs::permissions(root.path(), stdfs::perms(0755));
    const stdfs::path home = root.path() / "home";
    const stdfs::path documents = home / "Documents";
    const stdfs::path deckFolder = root.path() / "data";
    stdfs::create_directories(home);
    stdfs::permissions(home, stdfs::perms(0777));
    if (row.documentsExists) {
        stdfs::create_directory(documents);
        stdfs::permissions(documents, stdfs::perms(0777));
    }
    if (row.deckFolderExists) {
        stdfs::create_directory(deckFolder);
        stdfs::permissions(deckFolder, stdfs::perms(row.deckFolderWritable ? 0777 : 0555));
    }
    const std::map<std::string, stdfs::path> folders = {
        {"deck", deckFolder}, {"documents", documents}, {"home", home}};
    const QString expected =
        QString::fromStdString((folders.at(row.expectedFolder) / "LINSZEQN.pdf").string());

    const int code = testsupport::runUnprivileged([&] {
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        const QString got =
            proposedPdfPath(QString::fromStdString((deckFolder / "LINSZEQN.DAT").string()));
        return got == expected ? 0 : 1;
    });
    std::error_code ignored; // a folder the row never made
    stdfs::permissions(deckFolder, stdfs::perms(0755), ignored);
    EXPECT_EQ(code, 0) << "expected " << expected.toStdString();
}

const ProposalRow kProposalRows[] = {
    {"WritableDeckFolder", true, true, true, "deck"},
    {"ReadOnlyDeckFolder", false, true, true, "documents"},
    {"DeckFolderGone", false, false, true, "documents"},
    {"NoDocumentsFolder", false, true, false, "home"},
};
INSTANTIATE_TEST_SUITE_P(Folders, ProposedPdfPathTest, ::testing::ValuesIn(kProposalRows),
                         testsupport::RowName());
#endif

// A relative deck path is the one the print job reads: from the current
// folder.
TEST(ProposedPdfPath, RelativeDeckPathFromTheCurrentFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("deck")));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QString proposed = proposedPdfPath(QStringLiteral("deck/Main.Deck.DAT"));
    QDir::setCurrent(previous);
    EXPECT_EQ(proposed, QDir(folder.path()).filePath(QStringLiteral("deck/Main.Deck.pdf")));
}

} // namespace
