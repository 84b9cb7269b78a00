#include "tests/ui/InterruptedSave.h"

#include "deck/AtomicSave.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ForwardingFileSystem.h"

#include <string>

namespace uitest {

namespace {

// The child's task: the deck, the master copy and the bytes, apart by a
// character no path or test deck holds.
constexpr char kRole[] = "DIZARUVI_TEST_CUT_OFF_SAVE";
constexpr char kApart = '\x1f';
constexpr int kCutOff = 0;
constexpr int kRanThrough = 1;

// The real file system, ending the process at the rename that puts the
// master copy in place.
class DiesBeforeTheMasterCopy final : public testsupport::ForwardingFileSystem
{
public:
    explicit DiesBeforeTheMasterCopy(std::string master) : m_master(std::move(master)) {}

    bool rename(const std::string &from, const std::string &to) override
    {
        if (to == m_master)
            testsupport::endChildNow(kCutOff);
        return ForwardingFileSystem::rename(from, to);
    }

private:
    std::string m_master;
};

[[maybe_unused]] const bool kIsCutOffSave = [] {
    const std::string task = testsupport::childTask(kRole);
    if (task.empty())
        return false;
    const std::size_t first = task.find(kApart);
    const std::size_t second = task.find(kApart, first + 1);
    const std::string deck = task.substr(0, first);
    const std::string master = task.substr(first + 1, second - first - 1);
    DiesBeforeTheMasterCopy fs(master);
    saveSameBytesAtomically({deck, master}, task.substr(second + 1), &fs);
    testsupport::endChildNow(kRanThrough);
}();

} // namespace

bool saveCutOffBeforeTheMasterCopy(const std::string &deck, const std::string &master,
                                   const std::string &bytes)
{
    testsupport::ChildProcess child(kRole, deck + kApart + master + kApart + bytes);
    return child.wait() == kCutOff;
}

} // namespace uitest
