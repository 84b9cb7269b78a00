#pragma once

#include <functional>
#include <string>

// The host's HTML help wrapper. This stand-in shows a help address with the
// desktop's opener: xdg-open on Linux and other Unix desktops, the shell's
// "open" verb on Windows.

// Remembers the help file path for the session; always 1.
int InitHTMLHelp(std::string helpPath);

// Ends the session; always 1.
int CloseHTMLHelp();

// Shows the page of a help address "file:///<help file path>#<context>".
// 1 when the opener was started (or the display handler took the address),
// 0 when it could not be started. Does not wait for the opener to finish.
int DisplayHTMLHelp(const std::string &address);

// Test seam: while a handler is set, DisplayHTMLHelp hands it the address
// exactly as the program passed it and starts nothing, so tests can record
// help requests instead of opening a browser. An empty handler restores the
// desktop opener.
using HelpDisplayHandler = std::function<void(const std::string &address)>;
void setHelpDisplayHandler(HelpDisplayHandler handler);

// What the opener is given for a help address. The program writes the help
// file path right after "file:///", so a POSIX absolute path would gain a
// fourth slash, and a relative path names a file under the current
// directory at the time help is shown. For a "file:///" address the path is
// made absolute against `currentDir`, tidied, percent-encoded where a URL
// needs it and written as a proper file URL; the "#context" stays as it is.
// Other addresses pass unchanged.
std::string helpOpenerTarget(const std::string &address, const std::string &currentDir);
