#pragma once

#include <QtGlobal>
#include <QString>

#include <functional>

namespace vaduru {

// Writes one audit event into the server log. The text and the kind come from
// the event table for every code but 0 (caller's own text and kind) and the
// composed codes 1450 and 1480..1523. Never raises to the caller.
void WriteLogEvento(qint16 codigo, const QString &origen, const QString &texto, const QString &tipo);

// The one error routine: writes an error row and tells the user. A lost
// database ends the program (ui::endProgram); 10048 is kept silent.
void WriteLogError(qint32 numero, const QString &descripcion, const QString &origen, bool mostrar);

} // namespace vaduru
