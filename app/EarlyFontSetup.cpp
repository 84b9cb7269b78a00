#include "app/EarlyFontSetup.h"

#include <system_error>

#ifdef DZ_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

EarlyFontSetup::EarlyFontSetup()
{
#ifdef DZ_HAVE_FONTCONFIG
    try {
        // The same shared configuration Qt's font database asks for later;
        // a failure here leaves that to Qt, as without this class.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration when it needs it.
    }
#endif
}

EarlyFontSetup::~EarlyFontSetup()
{
    wait();
}

void EarlyFontSetup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
