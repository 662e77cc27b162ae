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

constexpr int kMinuteMs = 60000;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// At least three digits with leading zeros, as the bars write minutes.
QString minutes3(int value)
{
    const QString digits = QString::number(std::abs(value)).rightJustified(3, QLatin1Char('0'));
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

QString elapsedText(int elapsed, int duration)
{
    return QStringLiteral("Tiempo transcurrido : ") + minutes3(std::max(elapsed, 0)) + QStringLiteral("/") +
           minutes3(duration) + QStringLiteral(" min. ");
}

qint16 toShort(qint64 value)
{
    return qint16(std::clamp<qint64>(value, -32768, 32767));
}

// One session's values as the bars show them.
struct Session {
    QString estado = QStringLiteral("I");
    qint16 duracion = 0;
    QString inicio = QStringLiteral("00:00:00");
    qint16 transcurrido = 0;
};

Session sessionFromRow(const db::Recordset &row)
{
    Session session;
    const QString estado = row.text(QStringLiteral("tqx_estado"));
    session.estado = estado.isEmpty() ? QStringLiteral("I") : estado;
    // A length, a deduction or an elapsed time the server has not filled in counts as 0.
    session.duracion = toShort(row.integer(QStringLiteral("tqx_parase")) - row.integer(QStringLiteral("tqx_tiedet")));
    const qint64 elapsed = row.integer(QStringLiteral("tqx_tietra"));
    session.transcurrido = elapsed <= session.duracion ? toShort(elapsed) : session.duracion;
    const QString inicio = row.text(QStringLiteral("tqx_horini"));
    session.inicio = inicio.isEmpty() ? QStringLiteral("00:00:00") : inicio;
    return session;
}

struct StateLook {
    const char *estado;
    const char *picture;
    QColor colour;
};

StateLook lookOf(const QString &estado)
{
    if (estado == QLatin1String("A"))
        return {"Estado : En Proceso", "Activa", QColor(0, 128, 0)};
    if (estado == QLatin1String("D"))
        return {"Estado : Detenida", "Detenida", QColor(192, 96, 0)};
    if (estado == QLatin1String("C"))
        return {"Estado : Finalizada", "Finalizada", QColor(160, 0, 0)};
    if (estado == QLatin1String("F"))
        return {"Estado : Cerrada", "Cerrada", QColor(96, 96, 96)};
    return {"Estado : No Iniciada", "Inactiva", QColor(96, 96, 96)};
}

// The panels' widths hold the longest text each can show, whatever the font.
void fitSessionPanels(ui::StatusBar *bar)
{
    QStringList states;
    for (const char *estado : {"A", "D", "C", "F", "I"})
        states << text(lookOf(QString::fromLatin1(estado)).estado);
    bar->fitPanelTo(QStringLiteral("Estado"), states);
    bar->fitPanelTo(QStringLiteral("Duracion"), {text("Duración : ") + minutes3(-888) + QStringLiteral(" min.")});
    bar->fitPanelTo(QStringLiteral("Inicio"), {QStringLiteral("Hora Inicio : 88:88:88")});
    bar->fitPanelTo(QStringLiteral("Transcurrido"), {elapsedText(888, -888)});
}

void paintBar(ui::StatusBar *bar, const Session &session)
{
    const StateLook look = lookOf(session.estado);
    bar->setText(QStringLiteral("Estado"), text(look.estado));
    if (QLabel *panel = bar->panel(QStringLiteral("Estado")))
        panel->setProperty("picture", QString::fromLatin1(look.picture));
    bar->setPanelColors(QStringLiteral("Estado"), look.colour);
    const bool running = session.estado == QLatin1String("A") || session.estado == QLatin1String("D");
    bar->setText(QStringLiteral("Duracion"),
                 running ? text("Duración : ") + minutes3(session.duracion) + QStringLiteral(" min.") : QString());
    bar->setText(QStringLiteral("Inicio"), running ? QStringLiteral("Hora Inicio : ") + session.inicio : QString());
    bar->setText(QStringLiteral("Transcurrido"),
                 running ? elapsedText(session.transcurrido, session.duracion) : QString());
}

} // namespace

void FrmOBRIXMenu::buildSessionBars()
{
    auto makeBar = [this](const char *name, const char *title) {
        auto *bar = new ui::StatusBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        if (QByteArray(name) == "SmartSecundario")
            bar->addPanel(QStringLiteral("Espacio"), QString(), 150);
        if (QByteArray(name) == "SmartReportos")
            bar->addPanel(QStringLiteral("Titulo"), text("E S T A D O S   D E   S E S I Ó N"), 3000);
        bar->addPanel(QStringLiteral("Sesion"), QString::fromLatin1(title), 1500);
        bar->addPanel(QStringLiteral("Estado"), text("Estado de Sesión:"), 2600);
        bar->addPanel(QStringLiteral("Duracion"), text("Duración:"), 2100);
        bar->addPanel(QStringLiteral("Inicio"), QStringLiteral("Hora inicio :"), 1800);
        bar->addPanel(QStringLiteral("Transcurrido"), QStringLiteral("Tiempo transcurrido :"), 3700);
        for (const char *fixed : {"Titulo", "Sesion"})
            bar->fitPanelTo(QString::fromLatin1(fixed), {bar->text(QString::fromLatin1(fixed))});
        fitSessionPanels(bar);
        bar->setPanelVisible(QStringLiteral("Inicio"), false);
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
    SmartStatusBar->addPanel(QStringLiteral("Version"), text(" KAV Versión:"), 2200);
    SmartStatusBar->addPanel(QStringLiteral("Fecha"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                             1300);
    SmartStatusBar->addPanel(QStringLiteral("Servidor"), QStringLiteral(" Hora Servidor: "), 2000);
}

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
    const bool repo = gTipoMercado == QLatin1String("R");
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

QDate FrmOBRIXMenu::DiaHabilDeOperacion(const QDate &dia)
{
    return vaduru::DiaHabilDeOperacion(gCnnEstadoSesion, dia);
}

void FrmOBRIXMenu::FechaServidor()
{
    try {
        if (ConecEstadoSesion()) {
            const db::Recordset hora = SelectHoraServer();
            if (hora.isOpen() && !hora.eof()) {
                gFechaServidor = hora.date(QStringLiteral("fechaServidor")).startOfDay();
                showServerDate();
            }
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("FechaServidor"), true);
    }
    gCnnEstadoSesion.close();
}

void FrmOBRIXMenu::HoraServidor()
{
    try {
        if (ConecEstadoSesion()) {
            const db::Recordset hora = SelectHoraServer();
            if (hora.isOpen() && !hora.eof())
                realignClock(hora.text(QStringLiteral("horaServidor")));
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("HoraServidor"), true);
    }
    gCnnEstadoSesion.close();
}

void FrmOBRIXMenu::EstadoSesion()
{
    try {
        if (!ConecEstadoSesion()) {
            gCnnEstadoSesion.close();
            return;
        }
        db::Recordset sesiones = SelectSesiones();
        if (!sesiones.isOpen()) {
            gCnnEstadoSesion.close();
            return;
        }
        const bool clockRunning = Timer1->isActive();
        const auto realignFromServer = [this] {
            const db::Recordset hora = SelectHoraServer();
            if (hora.isOpen() && !hora.eof())
                realignClock(hora.text(QStringLiteral("horaServidor")));
        };
        gDiasHabil = 0;
        gSesion = 1;
        if (gTipoMercado == QLatin1String("R")) {
            Session repo;
            if (sesiones.eof()) {
                if (clockRunning)
                    realignFromServer();
            } else {
                gSesion = sesiones.isNull(QStringLiteral("tqx_numses"))
                              ? 1
                              : toShort(sesiones.integer(QStringLiteral("tqx_numses")));
                repo = sessionFromRow(sesiones);
            }
            gEstadoPrimario = repo.estado;
            gDuracionPrimario = repo.duracion;
            gInicioPrimario = repo.inicio;
            gTranscurridoPrimario = repo.transcurrido;
            if (repo.estado == QLatin1String("F")) {
                const QDate hoy = gFechaServidor.date();
                const QDate habil = DiaHabilDeOperacion(hoy.addDays(1));
                gDiasHabil = habil.isValid() ? toShort(hoy.daysTo(habil)) : 0;
            }
            if (!sesiones.eof() && clockRunning)
                realignClock(sesiones.text(QStringLiteral("horaServidor")));
            const QString title = SmartReportos->text(QStringLiteral("Sesion")).left(8);
            SmartReportos->setText(QStringLiteral("Sesion"), gSesion == 2 ? title + QStringLiteral("    2") : title);
            paintBar(SmartReportos, repo);
        } else {
            Session primario;
            Session secundario;
            if (sesiones.eof() && clockRunning)
                realignFromServer();
            QString lastServerTime;
            while (!sesiones.eof()) {
                const QString mercado = sesiones.text(QStringLiteral("tqx_parmer"));
                if (mercado == QLatin1String("P"))
                    primario = sessionFromRow(sesiones);
                else if (mercado == QLatin1String("S"))
                    secundario = sessionFromRow(sesiones);
                lastServerTime = sesiones.text(QStringLiteral("horaServidor"));
                sesiones.moveNext();
            }
            if (!lastServerTime.isEmpty() && clockRunning)
                realignClock(lastServerTime);
            gEstadoPrimario = primario.estado;
            gDuracionPrimario = primario.duracion;
            gInicioPrimario = primario.inicio;
            gTranscurridoPrimario = primario.transcurrido;
            gEstadoSecundario = secundario.estado;
            gDuracionSecundario = secundario.duracion;
            gInicioSecundario = secundario.inicio;
            gTranscurridoSecundario = secundario.transcurrido;
            paintBar(SmartPrimario, primario);
            paintBar(SmartSecundario, secundario);
        }
    } catch (const db::DbError &error) {
        WriteLogError(error.number(), error.description(), QStringLiteral("EstadoSesion"), true);
    }
    gCnnEstadoSesion.close();
}

// The next tick falls on the next whole minute of the server's clock.
void FrmOBRIXMenu::realignClock(const QString &horaServidor)
{
    const QTime time = QTime::fromString(horaServidor.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return;
    Timer1->stop();
    const QDate date = gFechaServidor.isValid() ? gFechaServidor.date() : QDate(1899, 12, 30);
    gHoraServidor = QDateTime(date, QTime(time.hour(), time.minute()));
    showServerTime();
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
        Timer1->setInterval(kMinuteMs);
        const QDateTime next = gHoraServidor.addSecs(60);
        // Past midnight the server's date moves on with the clock.
        if (next.date() != gHoraServidor.date() && gFechaServidor.isValid()) {
            gFechaServidor = gFechaServidor.addDays(1);
            showServerDate();
        }
        gHoraServidor = QDateTime(next.date(), QTime(next.time().hour(), next.time().minute()));
        showServerTime();
        const auto advance = [](const QString &estado, qint16 &transcurrido, qint16 duracion, ui::StatusBar *bar) {
            if (estado != QLatin1String("A") || transcurrido >= duracion)
                return;
            ++transcurrido;
            bar->setText(QStringLiteral("Transcurrido"), elapsedText(transcurrido, duracion));
        };
        if (gTipoMercado == QLatin1String("R")) {
            advance(gEstadoPrimario, gTranscurridoPrimario, gDuracionPrimario, SmartReportos);
        } else {
            advance(gEstadoPrimario, gTranscurridoPrimario, gDuracionPrimario, SmartPrimario);
            advance(gEstadoSecundario, gTranscurridoSecundario, gDuracionSecundario, SmartSecundario);
        }
    } catch (const std::exception &failure) {
        reportFailure(windowTitle(), failure);
    }
}
