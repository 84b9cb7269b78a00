#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>

// What the compile tests with the scripted runner and those with real
// processes share: the captions and texts of the boxes a compile shows, and
// the current folder, which a compile changes.
namespace compiletest {

inline const char *const kDqQuestion = "DIZaRuvi Question";
inline const char *const kDqWarning = "DIZaRuvi Warning";
inline const char *const kQuestion = "Question";
inline const char *const kInformation = "Information";
inline const char *const kError = "Error";
inline const std::string kCompiledOk = "Linesize Equation file successfully compiled.";
inline const std::string kCompileErrors =
    "Errors have been encountered.\n\nView the compilation error file?";

// A folder as the operating system names it once links are resolved, so
// that two spellings of one folder compare equal.
inline std::string realFolder(const std::string &path)
{
    const QString canonical =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).canonicalFilePath();
    return canonical.isEmpty() ? "<missing " + path + ">"
                               : QFile::encodeName(canonical).toStdString();
}

inline std::string currentFolder()
{
    return realFolder(QFile::encodeName(QDir::currentPath()).toStdString());
}

} // namespace compiletest
