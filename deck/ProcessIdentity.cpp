/*
 * Turns a ProcessIdentity into one line of text and back; both functions must keep the same field
 * order.
 */
#include "deck/ProcessIdentity.h"

#include <sstream>

// "pid started host-length:host boot-length:boot": the names are counted, as
// a host name could hold a blank.
std::string formatIdentity(const ProcessIdentity &who)
{
    // Process 42 started at 7 on host "desk" with no known boot gives "42 7 4:desk 0:".
    return std::to_string(who.pid) + ' ' + std::to_string(who.started) + ' ' +
           std::to_string(who.host.size()) + ':' + who.host + ' ' +
           std::to_string(who.boot.size()) + ':' + who.boot;
}

namespace {

bool readCounted(std::istringstream &in, std::string &text)
{
    std::size_t size = 0;
    char colon = 0;
    // The limit keeps a damaged count from asking for a huge string.
    if (!(in >> size) || !in.get(colon) || colon != ':' || size > 1024)
        return false;
    text.assign(size, '\0');
    return static_cast<bool>(in.read(text.data(), static_cast<std::streamsize>(size)));
}

} // namespace

bool parseIdentity(const std::string &text, ProcessIdentity &who)
{
    std::istringstream in(text);
    ProcessIdentity read;
    if (!(in >> read.pid >> read.started))
        return false;
    in.get(); // the blank
    if (!readCounted(in, read.host))
        return false;
    in.get();
    if (!readCounted(in, read.boot))
        return false;
    // Assigned only once everything has been read, so a failure leaves `who` untouched.
    who = std::move(read);
    return true;
}
