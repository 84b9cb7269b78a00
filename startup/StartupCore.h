#pragma once

#include "deck/EquationFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The start-up steps that depend on nothing but their inputs: where the host
// keeps its folders, which deck the command line names, where help lives.

// The host's registry utility, reached through this seam so that tests can
// give any result. Results follow the host library: see HostRegistry.
class RegistryApi
{
public:
    virtual ~RegistryApi() = default;
    virtual int initializeProduct(const std::string &product, int flags) = 0;
    // Fills `folder` on success; the result is the utility's own.
    virtual int getInstallDir(const std::string &key, std::string &folder) = 0;
    virtual int terminateProduct() = 0;
};

inline constexpr const char *kProductName = "Tally";
inline constexpr const char *kHelpDirKey = "HelpDir";
inline constexpr const char *kSourceDirKey = "SourceDir";
inline constexpr const char *kLineSizeEqnDirKey = "LineSizeEqnDir";
inline constexpr const char *kSymbolsFileName = "QZEq_sym.fil";
inline constexpr const char *kProgramFileName = "DIZaRuvi.exe";
inline constexpr const char *kInputExtension = ".DAT";

// The help page relative to HelpDir, with the platform's separators.
std::string relativeHelpPath();

// HelpDir joined with the help page, or the relative page alone when the
// registry cannot give HelpDir.
std::string BuildHelpFilePath(RegistryApi &registry);

struct InstallFolders
{
    std::string sourceDir;
    std::string lineSizeEqnDir;
};

// 0 when both folders were read, 1 otherwise.
int GetInstallFolders(RegistryApi &registry, InstallFolders &folders);

// The short form of an existing path where the platform has one (Windows);
// nullopt elsewhere, so the long form is used.
std::optional<std::string> GetShortPath(const std::string &path);

// The input path from the whole command line as Windows gives it: the text
// after "DIZaRuvi.exe" and the one character that closes the program path.
std::optional<std::string> ExtractInputPath(std::string_view commandLine);

// The input path from the text that follows the program path (blanks skipped,
// then everything up to and including the first ".DAT").
std::optional<std::string> extractInputPathFromArguments(std::string_view arguments);

// The text after the program path on platforms that pass an argument vector:
// the arguments joined by single blanks.
std::string argumentsText(int argc, const char *const *argv);

// "file:///<path>#<n>" with n the low 32 bits of the context, signed.
std::string helpAddress(const std::string &helpFilePath, std::uint64_t context);
