/*
 * Shows a help page by giving its address either to an installed handler or, once rewritten as a
 * proper file URL, to the desktop's opener. One process-wide session object holds what the setup
 * calls store, and the display call looks there for a handler first. The rewriting is a pure
 * function of the address and a directory, so it can run without starting anything.
 */
#include "host/HTMLHelpWrapper.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include "deck/WideText.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// <shellapi.h> needs the types <windows.h> declares.
#include <shellapi.h>
#else
#include <cerrno>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
extern char **environ;
#endif

namespace fs = std::filesystem;

namespace {

struct HelpSession
{
    std::string helpPath;
    HelpDisplayHandler handler;
};

HelpSession &session()
{
    static HelpSession s;
    return s;
}

// Slash and colon stay as they are so that folder separators and a drive such as "C:" survive the
// encoding.
bool keptInUrl(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

std::string percentEncoded(std::string_view path)
{
    constexpr char hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(path.size());
    for (const char ch : path) {
        // Plain char may be signed, and a negative value would index outside the digit table. Byte
        // 0xC3 becomes "%C3": the high half is 12, the low half 3.
        const auto c = static_cast<unsigned char>(ch);
        if (keptInUrl(c)) {
            result += ch;
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 0x0F];
        }
    }
    return result;
}

#ifdef _WIN32

// The shell's "open" verb: the user's default browser for a file URL.
bool startOpener(const std::string &target)
{
    const std::wstring wideTarget = widetext::widen(target);
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", wideTarget.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success by a value above 32; smaller ones are error codes.
    return result > 32;
}

#else

// Started without a shell, with the target as its one argument, so nothing
// in the address is ever interpreted. A detached thread reaps the opener so
// that it leaves no zombie behind, however long it runs.
bool startOpener(const std::string &target)
{
    std::string program = "xdg-open";
    std::string argument = target;
    char *argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    std::thread([pid] {
        int status = 0;
        // A signal may interrupt the wait, which must then be repeated or the child would stay
        // unreaped.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

#endif

} // namespace

int InitHTMLHelp(std::string helpPath)
{
    session().helpPath = std::move(helpPath);
    return 1;
}

int CloseHTMLHelp()
{
    session().helpPath.clear();
    return 1;
}

int DisplayHTMLHelp(const std::string &address)
{
    if (session().handler) {
        session().handler(address);
        return 1;
    }
    std::error_code ec;
    const fs::path currentDir = fs::current_path(ec);
    return startOpener(helpOpenerTarget(address, currentDir.string())) ? 1 : 0;
}

void setHelpDisplayHandler(HelpDisplayHandler handler)
{
    session().handler = std::move(handler);
}

std::string helpOpenerTarget(const std::string &address, const std::string &currentDir)
{
    constexpr std::string_view scheme = "file:///";
    if (std::string_view(address).substr(0, scheme.size()) != scheme)
        return address;

    std::string path = address.substr(scheme.size());
    std::string context;
    // Splitting at the last '#' leaves an earlier one, say in a folder name, in the path, where it
    // is encoded as "%23".
    if (const auto hash = path.rfind('#'); hash != std::string::npos) {
        context = path.substr(hash);
        path.resize(hash);
    }

    fs::path file(path);
    if (!file.has_root_directory())
        file = fs::path(currentDir) / file;
    const std::string generic = file.lexically_normal().generic_string();

    std::string target = "file://";
    // A path that starts with a drive has no leading slash, so the third slash of the URL is added
    // here.
    if (generic.empty() || generic.front() != '/')
        target += '/';
    return target + percentEncoded(generic) + context;
}
