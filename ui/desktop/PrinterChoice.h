#pragma once

class QPrinter;
class QString;

// The platform's print dialog, above every other window, titled `title`;
// false when the user cancelled it. The file is always printed whole: the
// dialog offers no page range, current page, selection or odd and even
// pages. On Linux, where a machine often has no printer set up, it offers
// printing to a PDF file, named by proposedPdfPath(printer.docName()) unless
// the printer already has an output file.
bool choosePrinter(QPrinter &printer, const QString &title);

// Where printing the deck at `deckPath` to PDF writes unless the user says
// otherwise: the deck's name with ".pdf", in the deck's folder when that
// takes new files, else in the user's documents folder, else in the home
// folder. Always absolute; a relative deck path is taken from the current
// folder, as the print job reads the deck.
QString proposedPdfPath(const QString &deckPath);
