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
// - reading the bytes in pieces of any size gives the lines and the line end
//   the whole bytes give, and writing the lines a small buffer at a time (on
//   this thread or aside) gives the bytes the whole save gives.

#include "tests/fuzz/FuzzCheck.h"

#include "deck/EquationFile.h"
#include "deck/LineList.h"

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

    // The same bytes in pieces, the piece size taken from the bytes.
    const std::size_t pieceSize =
        1 + (bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 13);
    LineList list;
    DeckReader reader(list);
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        reader.take(bytes.substr(at, pieceSize));
    reader.finish();
    FUZZ_CHECK(list.count() == loaded.lines.size());
    FUZZ_CHECK(std::equal(list.begin(), list.end(), loaded.lines.begin(), loaded.lines.end(),
                          [](std::string_view a, std::string_view b) { return a == b; }));
    FUZZ_CHECK(reader.lineEnd() == loaded.lineEnd);
    for (const auto filling : {DeckContent::Filling::Inline, DeckContent::Filling::Aside}) {
        std::string written;
        const DeckContent content(list, loaded.lineEnd, pieceSize, filling);
        FUZZ_CHECK(content.writeTo([&written](std::string_view piece) {
            written += piece;
            return true;
        }));
        FUZZ_CHECK(written == saved);
    }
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
