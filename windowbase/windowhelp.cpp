#include "windowbase/windowhelp.h"

#include "platform/config/installationsettings.h"

#include <QDir>
#include <QFileInfo>

namespace vaduru {

namespace {

HelpViewer &viewer()
{
    static HelpViewer shown;
    return shown;
}

} // namespace

QString helpFolder()
{
    return QDir(config::InstallationSettings::current().programFolder).filePath(QStringLiteral("help"));
}

QString helpPageName(const QString &windowName)
{
    return windowName + QStringLiteral(".html");
}

QString helpPageFile(const QString &windowName)
{
    return QDir(helpFolder()).filePath(helpPageName(windowName));
}

void setHelpViewer(HelpViewer shown)
{
    viewer() = std::move(shown);
}

bool showWindowHelp(const QString &windowName, QWidget *owner)
{
    const QString file = helpPageFile(windowName);
    if (!viewer() || !QFileInfo(file).isFile())
        return false;
    return viewer()(file, owner);
}

} // namespace vaduru
