#include "ui/desktop/PrinterChoice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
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

} // namespace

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
    return dialog.exec() == QDialog::Accepted;
}
