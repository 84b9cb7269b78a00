#pragma once

#include <initializer_list>
#include <string>

// Every text the program shows the user, with its caption.
namespace msg {

inline constexpr const char *kWindowCaption = "QUARTZ Equation Editor";

// Start-up
inline constexpr const char *kRegistryErrorFormat =
    "Error:  %s\nUnable to obtain required registry data.\nPlease contact your system "
    "administrator";
inline constexpr const char *kRegistryErrorCode = "DIZaRuvi 100";
inline constexpr const char *kSevereErrorCaption = "DIZaRuvi Severe Error";
inline constexpr const char *kUsageFormat =
    "Unable to open input file.\n\nUsage: %s\\bin\\DIZaRuvi.exe %s\\Linszeqn.dat linszeqn.rpn "
    "linszeqn.ctx";
inline constexpr const char *kUsageQzDir = "[QZDIR]";
inline constexpr const char *kUsagePidDir = "[PIDDIR]";
inline constexpr const char *kErrorLoadingFileCaption = "Error Loading File";
inline constexpr const char *kInputFileLabelPlaceholder = "IDC_STATIC_INPUT_FILE";

// Load and save
inline constexpr const char *kUnableToLoadInput = "Unable to load input file";
inline constexpr const char *kErrorCaption = "Error";
inline constexpr const char *kModifiedFormat =
    "%s has been modified.\n\nDo you wish to save the changes?";
inline constexpr const char *kQuestionCaption = "DIZaRuvi Question";
inline constexpr const char *kOverwriteFormat = "%s already exists. Overwrite?";
inline constexpr const char *kWarningCaption = "DIZaRuvi Warning";
inline constexpr const char *kErrorSavingFormat = "Error saving %s.";
// A second editor started on a deck another running editor has open.
inline constexpr const char *kAlreadyOpenFormat =
    "%s is already open in another DIZaRuvi window (process %d on %s).\n\nOpen it anyway?";
// Behind "Error saving": what failed, for the user or support.
inline constexpr const char *kNoInputFileToSave = "No input file was given to save to.";
inline constexpr const char *kSaveProblemUnknown = "The system gave no reason.";
inline constexpr const char *kSaveUnsettled =
    "Both files hold the new lines, but the save could not make sure of it. Save again to "
    "be sure.";
// A save that the end of the program broke off, found at the next start or save.
inline constexpr const char *kSaveCompletedFormat =
    "The last save was interrupted before it ended. It has now been completed, so these "
    "files hold the lines that were saved:\n\n%s";
inline constexpr const char *kSaveUndoneFormat =
    "The last save was interrupted before it ended and could not be completed. These files "
    "were left as they were before that save:\n\n%s";
// Another save replaced these files after the interrupted one began.
inline constexpr const char *kSaveLeftAloneFormat =
    "The last save was interrupted before it ended. These files have been saved again since, "
    "so that save was not completed on them and they were left as they are:\n\n%s\n\nThe "
    "lines of the interrupted save are kept in %s.";
inline constexpr const char *kSaveUnfinishedFormat =
    "The last save was interrupted before it ended, and it cannot be completed now. These "
    "files may not hold the same lines until it is; it will be tried again at the next start "
    "and before the next save:\n\n%s";

// Changes an editor that ended without saving left in its journal, found at
// the next start.
inline constexpr const char *kRecoveryCaption = "DIZaRuvi Recovery";
inline constexpr const char *kRecoverFormat =
    "%s has unsaved changes from an editor that ended without saving them (%d changes, the "
    "last at %s).\n\nRecover them?";
inline constexpr const char *kRecoveryFileChangedFormat =
    "%s has unsaved changes from an editor that ended without saving them, but the file has "
    "changed since. The changes were kept in %s.";
// What was wrong with the journal follows the first "%s".
inline constexpr const char *kRecoveryDamagedFormat =
    "%s has unsaved changes from an editor that ended without saving them, but they cannot be "
    "read: %s. What could not be read was kept in %s.";
inline constexpr const char *kJournalDoesNotFit = "its changes do not fit the file";

inline constexpr const char *kChangedOnDiskFormat =
    "%s has been changed by another program since it was loaded.\n\nOverwrite it anyway?";
// The master copy is never loaded, only looked at and written.
inline constexpr const char *kMasterChangedOnDiskFormat =
    "%s has been changed by another program since DIZaRuvi last read or wrote it.\n\nOverwrite "
    "it anyway?";

// The form's changes that Apply has not written
inline constexpr const char *kDiscardFormChanges =
    "The form holds changes that have not been applied.\n\nDiscard them?";
inline constexpr const char *kFormChangeMark = "\xe2\x97\x8f"; // a dot, as UTF-8
inline constexpr const char *kFormChangeMarkTip =
    "The form holds changes that have not been applied";

// Compare with Saved
inline constexpr const char *kCompareCaption = "Compare with Saved";
inline constexpr const char *kNoDifferences = "No differences.";
inline constexpr const char *kMoreDifferencesFormat = "%s more differences are not shown.";

// Symbols
inline constexpr const char *kUnableToLoadSymbols = "Unable to load symbols file";

// Compile
inline constexpr const char *kModifiedBeforeCompileFormat =
    "%s has been modified.\n\nDo you wish to save the changes before compiling?";
inline constexpr const char *kCompileQuestionFormat = "Compile equation file %s?";
inline constexpr const char *kPlainQuestionCaption = "Question";
inline constexpr const char *kCompiledOk = "Linesize Equation file successfully compiled.";
inline constexpr const char *kInformationCaption = "Information";
inline constexpr const char *kCompileErrors =
    "Errors have been encountered.\n\nView the compilation error file?";
inline constexpr const char *kUnableToStartFormat = "Unable to start %s.";
inline constexpr const char *kDidNotFinishFormat = "%s did not run to its end.";
inline constexpr const char *kCannotEnterFolderFormat =
    "Unable to make %s the current folder. Nothing was compiled.";

// Print
inline constexpr const char *kPrintTitleFormat = "Print - %s";
inline constexpr const char *kPrintingText = "Printing...";
inline constexpr const char *kCancelText = "Cancel";
inline constexpr const char *kPrinterNotOpenedFormat =
    "Unable to open the printer %s. Nothing was printed.";

// About
inline constexpr const char *kAboutCaption = "About DIZaRuvi";
inline constexpr const char *kAboutMenuText = "&About";

// Find and Go To Line
inline constexpr const char *kFindCaption = "Find";
inline constexpr const char *kFindWhatLabel = "Find what:";
inline constexpr const char *kMatchCaseLabel = "Match &case";
inline constexpr const char *kWrapAroundLabel = "&Wrap around";
inline constexpr const char *kFindNextButton = "Find &Next";
inline constexpr const char *kFindPreviousButton = "Find &Previous";
inline constexpr const char *kCloseButton = "Close";
inline constexpr const char *kCannotFindFormat = "Cannot find \"%s\".";
// A search or a step that went on from the other end of the deck.
inline constexpr const char *kFindWrappedToTop =
    "Reached the end of the deck, continued from the top.";
inline constexpr const char *kFindWrappedToBottom =
    "Reached the top of the deck, continued from the bottom.";
inline constexpr const char *kGoToLineCaption = "Go To Line";
inline constexpr const char *kLineNumberLabel = "Line number:";

// Deck check: the window, and a reason for each problem
inline constexpr const char *kDeckCheckCaption = "Deck Check";
inline constexpr const char *kRecheckButton = "Recheck";
inline constexpr const char *kNoProblems = "No problems found.";
inline constexpr const char *kProblemCountFormat =
    "Problems found: %s (%s refused by the compiler)";
// While a large deck is checked off the window's thread.
inline constexpr const char *kCheckingFormat = "Checking: %s of %s lines read...";
inline constexpr const char *kProblemsWrappedToFirst =
    "Reached the last problem, continued from the first.";
inline constexpr const char *kProblemsWrappedToLast =
    "Reached the first problem, continued from the last.";
inline constexpr const char *kProblemRowFormat = "Line %s: %s";
inline constexpr const char *kReasonSeparator = "; ";
inline constexpr const char *kLimitWrittenFormat = "%s would be written as %s";
inline constexpr const char *kWrittenAsNothing = "nothing";
inline constexpr const char *kRefNoWrittenFormat =
    "reference number \"%s\" would be written as \"%s\"";
inline constexpr const char *kUnitsWrittenFormat = "units \"%s\" would be written as \"%s\"";
inline constexpr const char *kMovedFormat = "%s would move to column %s";
inline constexpr const char *kColumnsDroppedFormat = "columns %s would be dropped";
inline constexpr const char *kColumnDroppedFormat = "column %s would be dropped";
inline constexpr const char *kColumnsRewrittenFormat = "columns %s would be written as \"%s\"";
inline constexpr const char *kColumnRewrittenFormat = "column %s would be written as \"%s\"";
// The compiler's own reason (deckFaultText) follows.
inline constexpr const char *kRefusalFormat = "the compiler would refuse it: %s";
// A note is on a line the compiler accepts.
inline constexpr const char *kNoteFormat = "note, the compiler accepts it: %s";
inline constexpr const char *kLowerCaseItemFormat =
    "lower-case \"%s\" in column 1: by the card layout a comment, not an item";
inline constexpr const char *kSecondDescriptorFormat =
    "second descriptor for %s (the first is on line %s)";
inline constexpr const char *kMinAboveMaxFormat = "MIN %s is greater than MAX %s";

// The tooltip of the equation and Description fields: the card column at
// the caret, the field's columns, the characters that may still be typed.
inline constexpr const char *kCaretPlaceFormat = "column %s of %s, %s left";

// Replaces the one "%s" of `format` with `value`, whatever its length.
std::string format(const char *format, const std::string &value);
// The same with two "%s" in turn.
std::string format(const char *format, const std::string &first, const std::string &second);
// The same with any number of "%s" or "%d", each replaced by the next value.
std::string format(const char *format, std::initializer_list<std::string> values);

} // namespace msg
