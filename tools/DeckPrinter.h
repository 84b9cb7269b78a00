#pragma once

#include <string>

class QPrinter;

// Prints the file at `path` as it stands on disk, in "Courier New" sized from
// the printer's full page width, 61 lines to a page, every copy on new pages.
// The caller has chosen the printer, its orientation and the copy count (a
// printer that makes copies itself makes them from one printed set). The job
// is named after `path`; a relative path is taken from the current folder.
// Pages that would receive no line are left out, so an empty file starts no
// job at all.
// Returns 0 when the job ran to its end, 1 when nothing was printed because
// the file could not be read or the printer refused the job.
int printDeckFile(QPrinter &printer, const std::string &path);
