// The input path taken from the command line.
//
// Properties of a path taken from arguments:
// - there is one exactly when ".DAT" follows the leading blanks;
// - it is the text right after the leading blanks (blanks only are skipped),
//   so it starts with a character other than a blank;
// - it ends in ".DAT" and holds no other ".DAT" before its end.
// Of the whole command line:
// - without "DIZaRuvi.exe" there is no path;
// - with it, the path is the one taken from the text that starts 13
//   characters after the name's first occurrence (nothing when that is past
//   the end), and so has every property above;
// - the command line is read as given, never past its end (the fuzzer's
//   buffer is exactly the input's size, so AddressSanitizer sees any such
//   read).

#include "tests/fuzz/FuzzCheck.h"

#include "startup/StartupCore.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kName = kProgramFileName;
constexpr std::string_view kExtension = kInputExtension;

void checkFromArguments(std::string_view arguments)
{
    const std::optional<std::string> path = extractInputPathFromArguments(arguments);
    const std::size_t start = std::min(arguments.find_first_not_of(' '), arguments.size());
    const bool extensionFollows = arguments.find(kExtension, start) != std::string_view::npos;
    FUZZ_CHECK(path.has_value() == extensionFollows);
    if (!path)
        return;

    FUZZ_CHECK(arguments.substr(start, path->size()) == *path);
    FUZZ_CHECK(path->front() != ' ');
    FUZZ_CHECK(path->size() >= kExtension.size());
    FUZZ_CHECK(path->find(kExtension) == path->size() - kExtension.size());
}

void checkCommandLine(std::string_view commandLine)
{
    const std::optional<std::string> path = ExtractInputPath(commandLine);
    const std::size_t name = commandLine.find(kName);
    if (name == std::string_view::npos) {
        FUZZ_CHECK(!path);
        return;
    }
    const std::string_view arguments =
        commandLine.substr(std::min(name + kName.size() + 1, commandLine.size()));
    FUZZ_CHECK(path == extractInputPathFromArguments(arguments));
    checkFromArguments(arguments);
}

// A command line built as the host builds one: a program path ending in the
// name, one closing character, then the arguments.
void checkBuiltCommandLine(FuzzedDataProvider &provider)
{
    const std::string folder = provider.ConsumeRandomLengthString(64);
    const char closing = provider.ConsumeIntegral<char>();
    const std::string arguments = provider.ConsumeRemainingBytesAsString();

    const std::string program = folder + std::string(kName);
    if (program.find(kName) != folder.size())
        return; // the folder already names the program: another occurrence counts
    const std::string commandLine = program + closing + arguments;
    FUZZ_CHECK(ExtractInputPath(commandLine) == extractInputPathFromArguments(arguments));
    FUZZ_CHECK(!ExtractInputPath(program));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    checkCommandLine(bytes);
    checkFromArguments(bytes);
    FuzzedDataProvider provider(data, size);
    checkBuiltCommandLine(provider);
    return 0;
}
