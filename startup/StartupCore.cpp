/*
 * Works out the paths a start-up needs: help page, install folders, input deck. Both registry
 * readers open the product themselves and go on only when that gives exactly 1, but they judge
 * folder results differently: help needs 1, the install folders take any nonzero value. The
 * command line is searched as plain text, first for the program name, then for the extension, both
 * case-sensitively; quotes and argument boundaries have no meaning here.
 */
#include "startup/StartupCore.h"

#include "deck/EquationFile.h"
#include "deck/Paths.h"

#include <algorithm>
#include <cstdint>

#ifdef _WIN32
#include "deck/WideText.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

constexpr std::string_view kHelpFolder = "Subsystems";
constexpr std::string_view kHelpSubfolder = "DIZaruvi";
constexpr std::string_view kHelpFile = "DIZaruvi_CSH.htm";

// The program path ends with its name and one more character: the closing
// quotation mark, or the blank that ends an unquoted path.
constexpr std::size_t kAfterProgramName = std::string_view(kProgramFileName).size() + 1;

} // namespace

std::string relativeHelpPath()
{
    return joinPath(joinPath(std::string(kHelpFolder), std::string(kHelpSubfolder)),
                    std::string(kHelpFile));
}

std::string BuildHelpFilePath(RegistryApi &registry)
{
    // The help folder is optional; only the utility's plain success counts.
    if (registry.initializeProduct(kProductName, 0) == 1) {
        std::string helpDir;
        // A result of 2 falls through to the relative page, even if helpDir was filled.
        if (registry.getInstallDir(kHelpDirKey, helpDir) == 1)
            return joinPath(helpDir, relativeHelpPath());
    }
    return relativeHelpPath();
}

int GetInstallFolders(RegistryApi &registry, InstallFolders &folders)
{
    if (registry.initializeProduct(kProductName, 0) != 1)
        return 1;
    std::string sourceDir;
    if (registry.getInstallDir(kSourceDirKey, sourceDir) == 0)
        return 1;
    std::string lineSizeEqnDir;
    if (registry.getInstallDir(kLineSizeEqnDirKey, lineSizeEqnDir) == 0)
        return 1;
    registry.terminateProduct();

    // Written only once both reads have succeeded, so a failed call leaves the caller's folders
    // untouched.
    folders.lineSizeEqnDir = GetShortPath(lineSizeEqnDir).value_or(lineSizeEqnDir);
    folders.sourceDir = GetShortPath(sourceDir).value_or(sourceDir);
    return 0;
}

std::optional<std::string> GetShortPath(const std::string &path)
{
#ifdef _WIN32
    const std::wstring longPath = widetext::widen(path);
    // Without a buffer the call returns the size including the terminator; the second call returns
    // the length without it.
    const DWORD size = ::GetShortPathNameW(longPath.c_str(), nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::wstring shortPath(size, L'\0');
    const DWORD length = ::GetShortPathNameW(longPath.c_str(), shortPath.data(), size);
    // A length not below the size means the path changed between the calls.
    if (length == 0 || length >= size)
        return std::nullopt;
    shortPath.resize(length);
    return widetext::narrow(shortPath);
#else
    (void)path;
    return std::nullopt;
#endif
}

std::optional<std::string> ExtractInputPath(std::string_view commandLine)
{
    // In C:\Q\bin\DIZaRuvi.exe the name starts at 9, and 9 + 13 = 22 is cut to the length, 21.
    // Uncut, substr would throw.
    const auto name = commandLine.find(kProgramFileName);
    if (name == std::string_view::npos)
        return std::nullopt;
    // Never past the end: a name that ends the line leaves nothing to search.
    const auto rest = std::min(name + kAfterProgramName, commandLine.size());
    return extractInputPathFromArguments(commandLine.substr(rest));
}

std::optional<std::string> extractInputPathFromArguments(std::string_view arguments)
{
    const auto first = arguments.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view extension = kInputExtension;
    const auto found = arguments.find(extension, first);
    if (found == std::string_view::npos)
        return std::nullopt;
    // Both positions count from the start of the arguments: two blanks and x.DAT give first 2,
    // found 3, length 3 + 4 - 2 = 5.
    return std::string(arguments.substr(first, found + extension.size() - first));
}

std::string argumentsText(int argc, const char *const *argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        // The blank depends on the index, not on the text so far, so an empty or null argument
        // still leaves its separator.
        if (i > 1)
            text += ' ';
        if (argv[i] != nullptr)
            text += argv[i];
    }
    return text;
}

std::string helpAddress(const std::string &helpFilePath, std::uint64_t context)
{
    // Values from 2^31 up turn negative: 2154169364 - 4294967296 = -2140797932.
    const auto low = static_cast<std::uint32_t>(context & 0xFFFFFFFFu);
    const auto number = static_cast<std::int32_t>(low);
    return "file:///" + helpFilePath + "#" + std::to_string(number);
}
