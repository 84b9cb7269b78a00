#pragma once

#include <functional>
#include <string>

class QPrinter;

enum PrintResult { kPrinted = 0, kFileNotRead = 1, kPrinterNotOpened = 2, kPrintCancelled = 3 };

// Told after each page with the pages done so far and the job's page count;
// false cancels the job.
using PrintProgress = std::function<bool(int pagesDone, int pageCount)>;

// Prints the file at `path` as it stands on disk, in "Courier New" sized from
// the printer's full page width, 61 lines to a page, every copy on new pages.
// The caller has chosen the printer, its orientation and the copy count (a
// printer that makes copies itself makes them from one printed set). The job
// is named after `path`; a relative path is taken from the current folder.
// Pages that would receive no line are left out, so an empty file starts no
// job at all.
// The whole file is printed, whatever page range the printer was given.
// Returns kPrinted when the job ran to its end; kFileNotRead or
// kPrinterNotOpened when nothing was printed because the file could not be
// read or the printer refused the job; kPrintCancelled when `progress`
// cancelled it: the job is aborted, or where the printer cannot abort, ended
// at the page reached; a PDF file left incomplete is removed.
int printDeckFile(QPrinter &printer, const std::string &path, const PrintProgress &progress = {});
