#pragma once

#include <QString>
#include <QtGlobal>

namespace vaduru {

// Writes one audit event into the server log. The text and the kind come from
// the event table for every code but 0 (caller's own text and kind) and the
// composed codes 1450 and 1480..1523. Never raises to the caller. An event the
// server cannot take is kept in the local log file and the failure is reported.
void WriteLogEvento(qint16 code, const QString &origin, const QString &text, const QString &type);

// The number the error routine gives a socket port that another program holds; it is kept
// silent, since whoever binds the port tells the user itself.
inline constexpr qint32 kPortInUse = 10048;

// The one error routine: writes an error row and tells the user. A lost
// database ends the program (ui::endProgram); 10048 is kept silent. When the
// server cannot take the row it goes to the local log file.
void WriteLogError(qint32 number, const QString &description, const QString &origin, bool showMessage);

// Writes one error row (kind "3") into the local log file; never fails towards the caller.
void WriteLogLocal(qint32 number, const QString &text, const QString &origin);

// Opens gCnnLocal on log.kav of the program folder; shows the failure and answers false.
bool ConexionLocal();

// Adds a line stamped with the server clock on top of the main window's event box.
void LogEventos(const QString &text);

// The main window's event box, as LogEventos sees it. The window attaches its box when it
// loads and detaches it when it unloads; with none attached LogEventos changes nothing.
class EventBox {
public:
    virtual ~EventBox() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};
void attachEventBox(EventBox *box); // nullptr detaches

// The row text and kind the event table gives for a code.
struct EventRow {
    QString text;
    QString type;
};
EventRow eventFor(qint16 code, const QString &text, const QString &type);

// The texts the error routine and the openers show.
inline constexpr const char *kSystemErrorTitle = "Error de sistema";
inline constexpr const char *kConnectionErrorTitle = "Error de Conexión";
QString errorText(qint32 number, const QString &description); // "number description"

} // namespace vaduru
