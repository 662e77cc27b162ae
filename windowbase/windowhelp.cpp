/*
 * Splits a help topic into a page file and a section id, and hands both to the single viewer held
 * here.
 */
#include "windowbase/windowhelp.h"

#include "platform/config/installationsettings.h"

#include <QDir>
#include <QFileInfo>

namespace vaduru {

namespace {

HelpViewer &viewer()
{
    // Built on first use and empty until setHelpViewer assigns it.
    static HelpViewer shown;
    return shown;
}

} // namespace

QString helpFolder()
{
    return QDir(config::InstallationSettings::current().programFolder).filePath(QStringLiteral("help"));
}

QString helpPageName(const QString &topic)
{
    return topic.section(QLatin1Char('#'), 0, 0) + QStringLiteral(".html");
}

QString helpPageFile(const QString &topic)
{
    return QDir(helpFolder()).filePath(helpPageName(topic));
}

QString helpSection(const QString &topic)
{
    // Everything after the first '#': "A#b#c" gives "b#c", "A" gives an empty string.
    return topic.section(QLatin1Char('#'), 1);
}

void setHelpViewer(HelpViewer shown)
{
    viewer() = std::move(shown);
}

bool showWindowHelp(const QString &topic, QWidget *owner)
{
    const QString file = helpPageFile(topic);
    // Calling an empty std::function would throw, so the viewer is tested first.
    if (!viewer() || !QFileInfo(file).isFile())
        return false;
    return viewer()(file, helpSection(topic), owner);
}

} // namespace vaduru
