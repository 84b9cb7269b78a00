// A deck loaded from arbitrary bytes and saved.
//
// Properties:
// - loading what was saved gives the loaded lines back, byte for byte;
// - saving is then stable: the second save writes the bytes of the first;
// - the reloaded deck keeps the line end of the loaded one whenever the bytes
//   held a line end at all (a deck without one has the default, LF);
// - any list of lines without a line feed, saved with either line end, loads
//   back as the same lines, and keeps that line end unless the deck is saved
//   with LF and its first line ends in CR (that line must be written with
//   CR LF, so the CR stays part of it).

#include "tests/fuzz/FuzzCheck.h"

#include "deck/EquationFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void checkLoadSaveLoad(std::string_view bytes)
{
    const DeckText loaded = parseDeck(bytes);
    std::size_t lineBytes = 0;
    for (const std::string &line : loaded.lines) {
        FUZZ_CHECK(line.find('\n') == std::string::npos);
        lineBytes += line.size();
    }
    FUZZ_CHECK(lineBytes <= bytes.size());

    const std::string saved = serializeDeck(loaded.lines, loaded.lineEnd);
    const DeckText reloaded = parseDeck(saved);
    FUZZ_CHECK(reloaded.lines == loaded.lines);
    if (bytes.find('\n') != std::string_view::npos)
        FUZZ_CHECK(reloaded.lineEnd == loaded.lineEnd);
    FUZZ_CHECK(serializeDeck(reloaded.lines, reloaded.lineEnd) == saved);
}

void checkSavedLines(FuzzedDataProvider &provider)
{
    const LineEnd lineEnd = provider.ConsumeBool() ? LineEnd::CrLf : LineEnd::Lf;
    std::vector<std::string> lines;
    while (provider.remaining_bytes() > 0) {
        std::string line = provider.ConsumeRandomLengthString(300);
        // A list line never holds a line feed: the load splits there.
        std::replace(line.begin(), line.end(), '\n', ' ');
        lines.push_back(std::move(line));
    }

    const DeckText loaded = parseDeck(serializeDeck(lines, lineEnd));
    FUZZ_CHECK(loaded.lines == lines);
    const bool firstLineEndsInCr =
        !lines.empty() && !lines.front().empty() && lines.front().back() == '\r';
    if (!lines.empty() && !(lineEnd == LineEnd::Lf && firstLineEndsInCr))
        FUZZ_CHECK(loaded.lineEnd == lineEnd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkLoadSaveLoad(std::string_view(reinterpret_cast<const char *>(data), size));
    FuzzedDataProvider provider(data, size);
    checkSavedLines(provider);
    return 0;
}
