// The main window's server clock and the trading sessions of its market family: the date and
// the time on the status bar, the one-minute clock aligned to the server's whole minutes, and
// the session bars with each session's state, length, start and elapsed time.

#include "mainwindow/FrmOBRIXMenu.h"

#include "core/businessdays.h"
#include "core/connections.h"
#include "core/logging.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "platform/ui/statusbar.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>

using namespace vaduru;

namespace {

// The tick length of the server clock. realignClock starts with a shorter first interval, and
// Timer1_Timer goes back to this one.
constexpr int kMinuteMs = 60000;

// At least three digits with leading zeros, as the bars write minutes.
QString minutes3(int value)
{
    // 7 gives 007 and 1234 stays 1234. The sign is put on after the padding, so -5 reads -005 and
    // not 0-5.
    const QString digits = QString::number(std::abs(value)).rightJustified(3, QLatin1Char('0'));
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

// The elapsed part is floored at 000 while the length keeps its sign: an elapsed time of -5
// against a length of -5 reads 000/-005.
QString elapsedText(int elapsed, int duration)
{
    return QStringLiteral("Tiempo transcurrido : ") + minutes3(std::max(elapsed, 0)) + QStringLiteral("/") +
           minutes3(duration) + QStringLiteral(" min. ");
}

qint16 toShort(qint64 value)
{
    // Clamped before it is narrowed, since a plain cast would wrap: 40000 becomes 32767 here, not
    // a negative number.
    return qint16(std::clamp<qint64>(value, -32768, 32767));
}

// One session's values as the bars show them.
struct Session {
    // The defaults are what the bars show for a market without a row today: not started, with no
    // length and no elapsed time.
    QString state = QStringLiteral("I");
    qint16 duration = 0;
    QString start = QStringLiteral("00:00:00");
    qint16 elapsed = 0;
};

// Reads the row the recordset stands on and does not move it, so the caller checks eof() first.
Session sessionFromRow(const db::Recordset &row)
{
    Session session;
    const QString state = row.text(QStringLiteral("tqx_estado"));
    // A session without a state has not started and counts as I, the same value a market without a
    // row gets.
    session.state = state.isEmpty() ? QStringLiteral("I") : state;
    // A length, a deduction or an elapsed time the server has not filled in counts as 0.
    session.duration = toShort(row.integer(QStringLiteral("tqx_parase")) - row.integer(QStringLiteral("tqx_tiedet")));
    const qint64 elapsed = row.integer(QStringLiteral("tqx_tietra"));
    // Elapsed time never exceeds the net length. With a length of 240 and a deduction of 15 the
    // session lasts 225 minutes, and an elapsed time of 230 is shown as 225. When the deduction is
    // larger than the length, both values end up negative and elapsedText shows the elapsed part
    // as 000.
    session.elapsed = elapsed <= session.duration ? toShort(elapsed) : session.duration;
    const QString start = row.text(QStringLiteral("tqx_horini"));
    session.start = start.isEmpty() ? QStringLiteral("00:00:00") : start;
    return session;
}

// The two texts point at string literals, so a copy of the struct stays valid after lookOf
// returns. The caption is read as UTF-8, the picture name as Latin-1.
struct StateLook {
    const char *caption;
    const char *picture;
    QColor colour;
};

StateLook lookOf(const QString &state)
{
    if (state == QLatin1String("A"))
        return {"Estado : En Proceso", "Activa", QColor(0, 128, 0)};
    if (state == QLatin1String("D"))
        return {"Estado : Detenida", "Detenida", QColor(192, 96, 0)};
    if (state == QLatin1String("C"))
        return {"Estado : Finalizada", "Finalizada", QColor(160, 0, 0)};
    if (state == QLatin1String("F"))
        return {"Estado : Cerrada", "Cerrada", QColor(96, 96, 96)};
    // Any state not matched above, not only I, is shown as not started.
    return {"Estado : No Iniciada", "Inactiva", QColor(96, 96, 96)};
}

// The panels' widths hold the longest text each can show, whatever the font.
void fitSessionPanels(ui::StatusBar *bar)
{
    // The captions come from lookOf itself, so a changed caption is measured correctly without an
    // edit here. A new state, however, has to be added to this list as well as to lookOf.
    QStringList states;
    for (const char *state : {"A", "D", "C", "F", "I"})
        states << QString::fromUtf8(lookOf(QString::fromLatin1(state)).caption);
    bar->fitPanelTo(QStringLiteral("Estado"), states);
    bar->fitPanelTo(QStringLiteral("Duracion"),
                    {QStringLiteral("Duración : ") + minutes3(-888) + QStringLiteral(" min.")});
    bar->fitPanelTo(QStringLiteral("Inicio"), {QStringLiteral("Hora Inicio : 88:88:88")});
    // Only the length is measured with a minus sign, because elapsedText never writes a negative
    // elapsed time.
    bar->fitPanelTo(QStringLiteral("Transcurrido"), {elapsedText(888, -888)});
}

void paintBar(ui::StatusBar *bar, const Session &session)
{
    const StateLook look = lookOf(session.state);
    bar->setText(QStringLiteral("Estado"), QString::fromUtf8(look.caption));
    if (QLabel *panel = bar->panel(QStringLiteral("Estado")))
        panel->setProperty("picture", QString::fromLatin1(look.picture));
    bar->setPanelColors(QStringLiteral("Estado"), look.colour);
    // A detained session keeps its figures on the bar. In the other states the three texts are
    // cleared, so nothing from an earlier session stays behind.
    const bool running = session.state == QLatin1String("A") || session.state == QLatin1String("D");
    bar->setText(QStringLiteral("Duracion"),
                 running ? QStringLiteral("Duración : ") + minutes3(session.duration) + QStringLiteral(" min.")
                         : QString());
    bar->setText(QStringLiteral("Inicio"), running ? QStringLiteral("Hora Inicio : ") + session.start : QString());
    bar->setText(QStringLiteral("Transcurrido"), running ? elapsedText(session.elapsed, session.duration) : QString());
}

} // namespace

void FrmOBRIXMenu::buildSessionBars()
{
    // The bars share their panel keys, which lets paintBar and fitSessionPanels work on whichever
    // bar they are given. The panels have to be added before the fitting calls that name them.
    auto makeBar = [this](const char *name, const char *title) {
        auto *bar = new ui::StatusBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        if (QByteArray(name) == "SmartSecundario")
            bar->addPanel(QStringLiteral("Espacio"), QString(), 150);
        if (QByteArray(name) == "SmartReportos")
            bar->addPanel(QStringLiteral("Titulo"), QStringLiteral("E S T A D O S   D E   S E S I Ó N"), 3000);
        bar->addPanel(QStringLiteral("Sesion"), QString::fromLatin1(title), 1500);
        bar->addPanel(QStringLiteral("Estado"), QStringLiteral("Estado de Sesión:"), 2600);
        bar->addPanel(QStringLiteral("Duracion"), QStringLiteral("Duración:"), 2100);
        bar->addPanel(QStringLiteral("Inicio"), QStringLiteral("Hora inicio :"), 1800);
        bar->addPanel(QStringLiteral("Transcurrido"), QStringLiteral("Tiempo transcurrido :"), 3700);
        for (const char *fixed : {"Titulo", "Sesion"})
            bar->fitPanelTo(QString::fromLatin1(fixed), {bar->text(QString::fromLatin1(fixed))});
        fitSessionPanels(bar);
        bar->setPanelVisible(QStringLiteral("Inicio"), false);
        // Hidden until Form_Resize shows either the repo bar or the primary and secondary pair,
        // according to the terminal. All three are built in any case, so their pointers are valid
        // on every terminal.
        bar->hide();
        return bar;
    };
    SmartPrimario = makeBar("SmartPrimario", "PRIMARIO");
    SmartSecundario = makeBar("SmartSecundario", "SECUNDARIO");
    SmartReportos = makeBar("SmartReportos", "REPORTOS");
}

void FrmOBRIXMenu::buildStatusBar()
{
    SmartStatusBar = new ui::StatusBar(this);
    SmartStatusBar->setObjectName(QStringLiteral("SmartStatusBar"));
    SmartStatusBar->addPanel(QStringLiteral("Usuario"), QStringLiteral(" Usuario:"), 2000);
    SmartStatusBar->addPanel(QStringLiteral("Casa"), QStringLiteral(" Casa:"), 3000);
    SmartStatusBar->addPanel(QStringLiteral("Mercado"), QStringLiteral("Mercado:"), 3000);
    SmartStatusBar->setPanelVisible(QStringLiteral("Mercado"), false);
    SmartStatusBar->addPanel(QStringLiteral("Separador1"), QString(), 0);
    SmartStatusBar->addPanel(QStringLiteral("Version"), QStringLiteral(" KAV Versión:"), 2200);
    // The workstation's date stands here only until showServerDate writes the server's.
    SmartStatusBar->addPanel(QStringLiteral("Fecha"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                             1300);
    SmartStatusBar->addPanel(QStringLiteral("Servidor"), QStringLiteral(" Hora Servidor: "), 2000);
}

// Runs on the session connection, so callers connect with ConecEstadoSesion first. They also test
// isOpen() before eof(), since the recordset may come back without having been opened.
db::Recordset FrmOBRIXMenu::SelectHoraServer()
{
    db::Recordset recordset;
    gOpenEstadoSesion(recordset,
                      QStringLiteral("SELECT fqx_hoy() AS fechaServidor, fqx_hora() AS horaServidor FROM dual"));
    return recordset;
}

db::Recordset FrmOBRIXMenu::SelectSesiones()
{
    // Repo: the first row is the session the terminal follows, the latest one that has started
    // (or the first of the day while none has). Primary and secondary: a later row of the same
    // market overwrites an earlier one, so the latest session of each market comes last.
    const bool repo = repoTerminal();
    // The repo order in numbers: with session 1 started and 2 not, session 1 comes first; with
    // both started, -2 sorts before -1 and session 2 comes first; with neither started, session 1
    // does. Each row also carries the server's time, which spares EstadoSesion a second query when
    // there are rows.
    const QString sql =
        QStringLiteral("SELECT tqx_parmer, tqx_estado, tqx_numses, COALESCE(tqx_parase, 0) AS tqx_parase, tqx_horini, "
                       "tqx_tietra, horaservidor AS horaServidor, tqx_tiedet FROM vqx_sesiones ") +
        (repo ? QStringLiteral("WHERE tqx_parmer = ? ORDER BY CASE WHEN tqx_estado IS NULL THEN 1 ELSE 0 END, "
                               "CASE WHEN tqx_estado IS NULL THEN tqx_numses ELSE -tqx_numses END")
              : QStringLiteral("WHERE tqx_parmer <> ? ORDER BY tqx_parmer, tqx_numses"));
    db::Recordset recordset;
    gOpenEstadoSesion(recordset, sql, {QStringLiteral("R")});
    return recordset;
}

QDate FrmOBRIXMenu::DiaHabilDeOperacion(const QDate &day)
{
    // The qualification is needed because this member hides the free function of the same name.
    // The session connection must be open here; EstadoSesion makes its call before closing it.
    return vaduru::DiaHabilDeOperacion(gCnnEstadoSesion, day);
}

void FrmOBRIXMenu::FechaServidor()
{
    try {
        if (ConecEstadoSesion()) {
            const db::Recordset timeRow = SelectHoraServer();
            if (timeRow.isOpen() && !timeRow.eof()) {
                // Other code depends on this date: realignClock builds the clock's date and time
                // from it, and EstadoSesion counts the days to the next business day from it.
                // After a database error the earlier date stays in place.
                gFechaServidor = timeRow.date(QStringLiteral("fechaServidor")).startOfDay();
                showServerDate();
            }
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("FechaServidor"), true);
    }
    gCnnEstadoSesion.close();
}

// Sets the clock whether or not it is running, unlike EstadoSesion, which only corrects a clock
// that is already ticking.
void FrmOBRIXMenu::HoraServidor()
{
    try {
        if (ConecEstadoSesion()) {
            const db::Recordset timeRow = SelectHoraServer();
            if (timeRow.isOpen() && !timeRow.eof())
                realignClock(timeRow.text(QStringLiteral("horaServidor")));
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("HoraServidor"), true);
    }
    gCnnEstadoSesion.close();
}

// Reads the sessions, stores their values in the globals that Timer1_Timer goes on counting from,
// and repaints the bars. If the connection or the query fails before any row is read, globals and
// bars keep their last values.
void FrmOBRIXMenu::EstadoSesion()
{
    try {
        if (!ConecEstadoSesion()) {
            gCnnEstadoSesion.close();
            return;
        }
        db::Recordset sessionRows = SelectSesiones();
        if (!sessionRows.isOpen()) {
            gCnnEstadoSesion.close();
            return;
        }
        // Taken once at the start, because realignClock stops and restarts the timer.
        const bool clockRunning = Timer1->isActive();
        const auto realignFromServer = [this] {
            const db::Recordset timeRow = SelectHoraServer();
            if (timeRow.isOpen() && !timeRow.eof())
                realignClock(timeRow.text(QStringLiteral("horaServidor")));
        };
        // Reset only after the query has succeeded. The day count stays 0 unless a repo session is
        // closed, and the session number stays 1 on a primary and secondary terminal.
        gDiasHabil = 0;
        gSesion = 1;
        if (repoTerminal()) {
            Session repo;
            if (sessionRows.eof()) {
                if (clockRunning)
                    realignFromServer();
            } else {
                gSesion = sessionRows.isNull(QStringLiteral("tqx_numses"))
                              ? 1
                              : toShort(sessionRows.integer(QStringLiteral("tqx_numses")));
                repo = sessionFromRow(sessionRows);
            }
            // A repo terminal keeps its session in the primary globals; Timer1_Timer reads them
            // back the same way and paints the repo bar.
            gEstadoPrimario = repo.state;
            gDuracionPrimario = repo.duration;
            gInicioPrimario = repo.start;
            gTranscurridoPrimario = repo.elapsed;
            if (repo.state == QLatin1String("F")) {
                const QDate today = gFechaServidor.date();
                // The search starts tomorrow, so the count is at least 1 when a day is found. On a
                // Friday followed by a business Monday it is 3; when no day is found it is 0.
                const QDate businessDay = DiaHabilDeOperacion(today.addDays(1));
                gDiasHabil = businessDay.isValid() ? toShort(today.daysTo(businessDay)) : 0;
            }
            if (!sessionRows.eof() && clockRunning)
                realignClock(sessionRows.text(QStringLiteral("horaServidor")));
            // The first eight characters are exactly REPORTOS, so the suffix of an earlier refresh
            // is cut off before a new one is added and cannot pile up.
            const QString title = SmartReportos->text(QStringLiteral("Sesion")).left(8);
            SmartReportos->setText(QStringLiteral("Sesion"), gSesion == 2 ? title + QStringLiteral("    2") : title);
            paintBar(SmartReportos, repo);
        } else {
            Session primary;
            Session secondary;
            // Without rows there is no server time to read from them, so it is asked for
            // separately.
            if (sessionRows.eof() && clockRunning)
                realignFromServer();
            QString lastServerTime;
            while (!sessionRows.eof()) {
                const QString market = sessionRows.text(QStringLiteral("tqx_parmer"));
                if (market == QLatin1String("P"))
                    primary = sessionFromRow(sessionRows);
                else if (market == QLatin1String("S"))
                    secondary = sessionFromRow(sessionRows);
                // Taken from every row, whatever its market, so the clock follows the last row
                // read.
                lastServerTime = sessionRows.text(QStringLiteral("horaServidor"));
                sessionRows.moveNext();
            }
            if (!lastServerTime.isEmpty() && clockRunning)
                realignClock(lastServerTime);
            gEstadoPrimario = primary.state;
            gDuracionPrimario = primary.duration;
            gInicioPrimario = primary.start;
            gTranscurridoPrimario = primary.elapsed;
            gEstadoSecundario = secondary.state;
            gDuracionSecundario = secondary.duration;
            gInicioSecundario = secondary.start;
            gTranscurridoSecundario = secondary.elapsed;
            paintBar(SmartPrimario, primary);
            paintBar(SmartSecundario, secondary);
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("EstadoSesion"), true);
    }
    gCnnEstadoSesion.close();
}

// The next tick falls on the next whole minute of the server's clock.
void FrmOBRIXMenu::realignClock(const QString &horaServidor)
{
    // The first eight characters hold hours, minutes and seconds; anything after them is ignored.
    // Text that is not a time leaves the clock running as it was.
    const QTime time = QTime::fromString(horaServidor.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return;
    Timer1->stop();
    // Without a server date a fixed day stands in, so that gHoraServidor is still a valid date and
    // time to add minutes to. Only its hours and minutes are shown.
    const QDate date = gFechaServidor.isValid() ? gFechaServidor.date() : QDate(1899, 12, 30);
    gHoraServidor = QDateTime(date, QTime(time.hour(), time.minute()));
    showServerTime();
    // At 10:15:42 the bar shows 10:15 and the first tick comes after 60000 - 42000 = 18000 ms, at
    // 10:16:00. At second 0 it is a full minute.
    Timer1->start(kMinuteMs - 1000 * time.second());
}

void FrmOBRIXMenu::showServerTime()
{
    SmartStatusBar->setText(QStringLiteral("Servidor"),
                            QStringLiteral(" Hora Servidor: ") + gHoraServidor.toString(QStringLiteral("hh:mm")));
}

void FrmOBRIXMenu::showServerDate()
{
    SmartStatusBar->setText(QStringLiteral("Fecha"), gFechaServidor.date().toString(QStringLiteral("dd/MM/yyyy")));
}

void FrmOBRIXMenu::Timer1_Timer()
{
    try {
        // The interval running until now may be the shortened one from realignClock; without this
        // line every later tick would repeat it.
        Timer1->setInterval(kMinuteMs);
        const QDateTime next = gHoraServidor.addSecs(60);
        // Past midnight the server's date moves on with the clock.
        if (next.date() != gHoraServidor.date() && gFechaServidor.isValid()) {
            // From 23:59 the next minute is 00:00 of the following day, so the separate server
            // date has to move too, or the two would disagree.
            gFechaServidor = gFechaServidor.addDays(1);
            showServerDate();
        }
        gHoraServidor = QDateTime(next.date(), QTime(next.time().hour(), next.time().minute()));
        showServerTime();
        // The elapsed time is taken by reference, so the global itself counts up between two
        // readings of the server, and EstadoSesion later overwrites it. Only a session in state A
        // advances, and it stops at its length: 224 of 225 becomes 225 and stays there.
        const auto advance = [](const QString &state, qint16 &elapsed, qint16 duration, ui::StatusBar *bar) {
            if (state != QLatin1String("A") || elapsed >= duration)
                return;
            ++elapsed;
            bar->setText(QStringLiteral("Transcurrido"), elapsedText(elapsed, duration));
        };
        if (repoTerminal()) {
            advance(gEstadoPrimario, gTranscurridoPrimario, gDuracionPrimario, SmartReportos);
        } else {
            advance(gEstadoPrimario, gTranscurridoPrimario, gDuracionPrimario, SmartPrimario);
            advance(gEstadoSecundario, gTranscurridoSecundario, gDuracionSecundario, SmartSecundario);
        }
    } catch (const std::exception &failure) {
        // Caught here because an exception must not leave a timer's handler into Qt's event loop.
        reportFailure(windowTitle(), failure);
    }
}
