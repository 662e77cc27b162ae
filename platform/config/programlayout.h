#pragma once

#include <QString>

namespace config {

// Where a program finds what comes with it. In a build everything lies beside the program (the
// build's bin folder). Installed, the programs are in PREFIX/bin, their private libraries in
// PREFIX/lib/dud2, the help pages in PREFIX/share/dud2/help, and the installation's settings file
// in the system's configuration folder: /etc/dud2 for the prefix /usr, else PREFIX/etc/dud2, as
// Debian and GNU lay out a package. A program is taken as installed when its private library
// folder is there.
class ProgramLayout {
public:
    explicit ProgramLayout(const QString &programFolder);
    // The layout of the running program (the current folder before the application exists).
    static ProgramLayout ofRunningProgram();

    QString programFolder() const { return m_programFolder; }
    bool isInstalled() const;
    // Where the libraries loaded by name at run time are.
    QString libraryFolder() const;
    // Where the help pages that come with the program are.
    QString helpFolder() const;
    // The settings file read when no environment variable names one: the one beside the program
    // when there is one (or in a build), else the installation's.
    QString settingsFile(const QString &fileName) const;
    // The system's configuration folder of an installation under `prefix`.
    static QString settingsFolderOfPrefix(const QString &prefix);

private:
    QString prefix() const;
    QString installedFolder(const char *relative) const;

    QString m_programFolder;
};

} // namespace config
