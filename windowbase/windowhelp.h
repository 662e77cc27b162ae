#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vaduru {

// Every window of the terminal has its own page in the help folder (the installation's program
// folder, help/), named after the window: "help/FrmOBRIX101000.html". F1 in a window shows that
// page; the window base wires the key, so no window does it for itself.
//
// A window that serves several modes under different captions and commands names the help of
// the mode shown as a topic: a page of its own ("FrmObrix520000Consulta") or a section of the
// window's page ("FrmOBRIX110100#modificacion", the element of that id).
QString helpFolder();
QString helpPageName(const QString &topic);
QString helpPageFile(const QString &topic);
QString helpSection(const QString &topic); // empty for the top of the page

// Who shows a page: the terminal's help window, which lives above the window base, so the
// program sets it at its start. file is the page's path, section the id of the element to show
// (empty: the top); false when it could not be shown.
using HelpViewer = std::function<bool(const QString &file, const QString &section, QWidget *owner)>;
void setHelpViewer(HelpViewer viewer);

// The page (and section) of the topic in the help viewer; false when there is no such page or
// the program set no viewer.
bool showWindowHelp(const QString &topic, QWidget *owner);

} // namespace vaduru
