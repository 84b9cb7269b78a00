#pragma once

#include <thread>

// Reads the system's font configuration on a second thread while the
// application object starts. On Linux the first text Qt measures waits for
// fontconfig to parse its configuration files and caches, which takes longer
// than anything else the window does before it shows; started at the top of
// main, that work overlaps the loading of Qt's plugins instead.
//
// Where fonts are not configured through fontconfig (Windows), it does
// nothing.
class EarlyFontSetup
{
public:
    EarlyFontSetup();
    ~EarlyFontSetup();
    EarlyFontSetup(const EarlyFontSetup &) = delete;
    EarlyFontSetup &operator=(const EarlyFontSetup &) = delete;

    // Waits until the configuration is read. Call it before the first font
    // is used: fontconfig started twice at once would read everything twice.
    void wait();

private:
    std::thread m_thread;
};
