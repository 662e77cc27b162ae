/*
 * Works out where a program's libraries, help and settings lie from the folder it runs in. The
 * parent of that folder is taken as the install prefix; if the library folder exists below it, the
 * installed layout applies, otherwise the paths lead beside the program.
 */
#include "platform/config/programlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The install rules (cmake/Dud2Install.cmake) name these folders, relative to the prefix.
#ifndef DUD2_INSTALL_LIBRARY_FOLDER
#error "DUD2_INSTALL_LIBRARY_FOLDER: the build defines the installed layout"
#endif

namespace config {

ProgramLayout::ProgramLayout(const QString &programFolder)
    : m_programFolder(QDir::cleanPath(QDir(programFolder).absolutePath()))
{
}

ProgramLayout ProgramLayout::ofRunningProgram()
{
    // applicationDirPath() needs an application object; before one exists, the working directory
    // stands in.
    return ProgramLayout(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
}

QString ProgramLayout::prefix() const
{
    // Worked out on the text alone: /opt/app/bin gives /opt/app, without following links.
    return QDir::cleanPath(m_programFolder + QStringLiteral("/.."));
}

QString ProgramLayout::installedFolder(const char *relative) const
{
    return QDir(prefix()).filePath(QString::fromLatin1(relative));
}

bool ProgramLayout::isInstalled() const
{
    return QFileInfo(installedFolder(DUD2_INSTALL_LIBRARY_FOLDER)).isDir();
}

QString ProgramLayout::libraryFolder() const
{
    return isInstalled() ? installedFolder(DUD2_INSTALL_LIBRARY_FOLDER) : m_programFolder;
}

QString ProgramLayout::helpFolder() const
{
    return isInstalled() ? QDir(installedFolder(DUD2_INSTALL_DATA_FOLDER)).filePath(QStringLiteral("help"))
                         : QDir(m_programFolder).filePath(QStringLiteral("help"));
}

QString ProgramLayout::settingsFile(const QString &fileName) const
{
    const QString beside = QDir(m_programFolder).filePath(fileName);
    // A file beside the program wins even in an installed layout; without an install, that path is
    // returned even if nothing is there.
    if (QFileInfo::exists(beside) || !isInstalled())
        return beside;
    return QDir(settingsFolderOfPrefix(prefix())).filePath(fileName);
}

QString ProgramLayout::settingsFolderOfPrefix(const QString &prefix)
{
    // The one prefix whose configuration lives outside it: the system's own.
    const QString clean = QDir::cleanPath(prefix);
    // With a settings folder named conf, /usr gives /conf, while /opt/app gives /opt/app/conf.
    const QString root = clean == QLatin1String("/usr") ? QStringLiteral("/") : clean;
    return QDir::cleanPath(QDir(root).filePath(QString::fromLatin1(DUD2_INSTALL_SETTINGS_FOLDER)));
}

} // namespace config
