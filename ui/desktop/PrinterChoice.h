#pragma once

class QPrinter;
class QString;

// The platform's print dialog, above every other window, titled `title`;
// false when the user cancelled it. The file is always printed whole: the
// dialog offers no page range, current page, selection or odd and even
// pages. On Linux, where a machine often has no printer set up, it offers
// printing to a PDF file.
bool choosePrinter(QPrinter &printer, const QString &title);
