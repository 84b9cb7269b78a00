// The intent record of a save, read back from disk after a crash: whatever
// bytes a damaged disk or a torn write left there.
//
// Properties:
// - the reader takes any bytes without crashing;
// - a record it reads names at least one file, and no file without a name;
// - what it reads writes back to a text that reads as the same record, and
//   that text writes back to itself;
// - the same holds for the bytes with a matching check line added, so the
//   fields are read and not only refused at the check;
// - a record put together from any paths and numbers (each file named) is
//   written and read back as the same record.

#include "tests/fuzz/FuzzCheck.h"

#include "deck/SaveRecord.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

void checkReadBack(std::string_view bytes)
{
    const std::optional<saverecord::Record> record = saverecord::parse(bytes);
    if (!record)
        return;
    FUZZ_CHECK(!record->files.empty());
    for (const saverecord::File &file : record->files)
        FUZZ_CHECK(!file.target.empty());
    const std::string written = saverecord::text(*record);
    const std::optional<saverecord::Record> reread = saverecord::parse(written);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(*reread == *record);
    FUZZ_CHECK(saverecord::text(*reread) == written);
}

// The bytes as the body of a record, with the check a whole record ends in.
std::string withCheck(std::string_view body)
{
    std::string text(body);
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += "check " + saverecord::hashText(saverecord::byteHash(text)) + "\n";
    return text;
}

void checkMadeRecord(FuzzedDataProvider &provider)
{
    saverecord::Record record;
    record.hashKind =
        provider.ConsumeBool() ? saverecord::HashKind::Word : saverecord::HashKind::Byte;
    record.content = {provider.ConsumeIntegral<std::uint64_t>(),
                      provider.ConsumeIntegral<std::uint64_t>()};
    while (provider.remaining_bytes() > 0) {
        saverecord::File file;
        file.target = provider.ConsumeRandomLengthString(200);
        if (file.target.empty())
            file.target = "/";
        file.temporary = provider.ConsumeRandomLengthString(200);
        file.backup = provider.ConsumeRandomLengthString(200);
        file.recovery = provider.ConsumeRandomLengthString(200);
        file.old = {provider.ConsumeIntegral<std::uint64_t>(),
                    provider.ConsumeIntegral<std::uint64_t>()};
        record.files.push_back(std::move(file));
    }
    if (record.files.empty())
        return;
    const std::optional<saverecord::Record> reread = saverecord::parse(saverecord::text(record));
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(*reread == record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    checkReadBack(bytes);
    checkReadBack(withCheck(bytes));
    FuzzedDataProvider provider(data, size);
    checkMadeRecord(provider);
    return 0;
}
