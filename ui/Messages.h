#pragma once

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
// A save that the end of the program broke off, found at the next start or save.
inline constexpr const char *kSaveCompletedFormat =
    "The last save was interrupted before it ended. It has now been completed, so these "
    "files hold the lines that were saved:\n\n%s";
inline constexpr const char *kSaveUndoneFormat =
    "The last save was interrupted before it ended and could not be completed. These files "
    "were left as they were before that save:\n\n%s";
inline constexpr const char *kSaveUnfinishedFormat =
    "The last save was interrupted before it ended, and it cannot be completed now. These "
    "files may not hold the same lines until it is; it will be tried again at the next start "
    "and before the next save:\n\n%s";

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

// Replaces the one "%s" of `format` with `value`, whatever its length.
std::string format(const char *format, const std::string &value);
// The same with two "%s" in turn.
std::string format(const char *format, const std::string &first, const std::string &second);

} // namespace msg
