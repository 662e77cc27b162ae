#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vaduru {

// Every window of the terminal has its own page in the help folder (the installation's program
// folder, help/), named after the window: "help/FrmOBRIX101000.html". F1 in a window shows that
// page; the window base wires the key, so no window does it for itself.
QString helpFolder();
QString helpPageName(const QString &windowName);
QString helpPageFile(const QString &windowName);

// Who shows a page: the terminal's help window, which lives above the window base, so the
// program sets it at its start. file is the page's path; false when it could not be shown.
using HelpViewer = std::function<bool(const QString &file, QWidget *owner)>;
void setHelpViewer(HelpViewer viewer);

// The page of the named window in the help viewer; false when the window has no page or the
// program set no viewer.
bool showWindowHelp(const QString &windowName, QWidget *owner);

} // namespace vaduru
