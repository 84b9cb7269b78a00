#pragma once

#include <string>

namespace uitest {

// Saves `bytes` to `deck` and `master` in a child process (this test
// program started again) that ends, as a kill would, where the save puts the
// master copy in place: the deck then holds `bytes`, the master copy its old
// lines, and the save's record is left for the next start. False when the
// save was not cut off there.
bool saveCutOffBeforeTheMasterCopy(const std::string &deck, const std::string &master,
                                   const std::string &bytes);

} // namespace uitest
