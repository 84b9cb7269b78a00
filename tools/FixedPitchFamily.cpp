/*
 * Searches the installed families in two passes: the caller's names in the order given, then the
 * installed list in its own order.
 */
#include "tools/FixedPitchFamily.h"

#include <QFontDatabase>
#include <QStringList>

QString installedFixedPitchFamily(std::initializer_list<const char *> preferred)
{
    const QStringList installed = QFontDatabase::families();
    for (const char *name : preferred) {
        QString family = QString::fromLatin1(name);
        // The match ignores case, and the caller's spelling is what gets returned.
        if (installed.contains(family, Qt::CaseInsensitive) && QFontDatabase::isFixedPitch(family))
            return family;
    }
    // Faces named with "@" are the vertical forms of East Asian faces.
    for (const QString &family : installed) {
        if (QFontDatabase::isFixedPitch(family) && !family.startsWith(QLatin1Char('@')))
            return family;
    }
    return {};
}
