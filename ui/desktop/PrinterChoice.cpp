#include "ui/desktop/PrinterChoice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWidget>

namespace {

// Qt's own dialog on Linux shows the page range and the odd or even pages
// whenever it can have the print server pick pages, whatever options it was
// given; once it is shown, they are switched off here by the names its form
// gives them. Pages per sheet stays: it prints every page all the same.
class WholeFileOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = static_cast<QWidget *>(watched);
            if (auto *all = dialog->findChild<QAbstractButton *>(QStringLiteral("printAll")))
                all->setChecked(true);
            for (const char *name :
                 {"printRange", "printSelection", "printCurrentPage", "from", "to", "pageRange"}) {
                if (auto *widget = dialog->findChild<QWidget *>(QString::fromLatin1(name)))
                    widget->setEnabled(false);
            }
            if (auto *pageSet = dialog->findChild<QComboBox *>(QStringLiteral("pageSetCombo"))) {
                pageSet->setCurrentIndex(0); // all pages
                pageSet->setEnabled(false);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Qt's own dialog proposes its PDF file as the home folder joined with the
// document's name (only on X; elsewhere the bare home folder), which for a
// deck named by its absolute path is a file in no existing folder, refused
// when the user presses Print. The proposal is put in its file field once it
// is shown, after the dialog has filled the field itself.
class ProposedPdfName : public QObject
{
public:
    explicit ProposedPdfName(QString path) : m_path(std::move(path)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_path.isEmpty()) {
            if (auto *file = watched->findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(m_path);
            m_path.clear();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_path;
};

bool takesNewFiles(const QString &folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

} // namespace

QString proposedPdfPath(const QString &deckPath)
{
    const QFileInfo deck(QDir::current(), deckPath);
    const QString baseName = deck.completeBaseName();
    const QString name =
        (baseName.isEmpty() ? QStringLiteral("print") : baseName) + QStringLiteral(".pdf");
    for (const QString &folder : {deck.absolutePath(), QStandardPaths::writableLocation(
                                                           QStandardPaths::DocumentsLocation)}) {
        if (takesNewFiles(folder))
            return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
    }
    return QDir::cleanPath(QDir(QDir::homePath()).absoluteFilePath(name));
}

bool choosePrinter(QPrinter &printer, const QString &title)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
#if defined(Q_OS_LINUX)
    // Lists "Print to File (PDF)" beside the printers, the usual way to print
    // here without one.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
#else
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
#endif
    WholeFileOnly wholeFile;
    dialog.installEventFilter(&wholeFile);
    ProposedPdfName pdfName(printer.outputFileName().isEmpty() ? proposedPdfPath(printer.docName())
                                                               : QString());
    dialog.installEventFilter(&pdfName);
    return dialog.exec() == QDialog::Accepted;
}
