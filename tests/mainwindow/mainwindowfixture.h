#pragma once

// A signed-on user who has entered a market: the exchange database with today's sessions, the
// simulator, the market selection behind the main window, and stand-ins for the list windows
// that the main window opens, refreshes and closes by name.

#include "mainwindow/FrmOBRIXMenu.h"
#include "windowbase/childwindows.h"
#include "platform/registry/registry.h"
#include "platform/ui/statusbar.h"
#include "session/frmMercado.h"
#include "tests/session/signedonuser.h"

#include <QMap>
#include <QTemporaryDir>

namespace testing {

// What the main window did to the stand-in windows, by window name.
struct Calls {
    int FillGrid = 0;
    int ActualizarGrid = 0;
    int ActualizarPuja = 0;
    int created = 0;
};
inline QMap<QString, Calls> gCalls;

// A list window as the main window sees it: loaded under its name, with the public refreshes.
class StandInWindow : public QWidget {
public:
    explicit StandInWindow(const QString &name)
    {
        setObjectName(name);
        setAttribute(Qt::WA_DeleteOnClose);
        ui::WindowRegistry::add(name, this);
        ++gCalls[name].created;
    }
    ~StandInWindow() override { ui::WindowRegistry::remove(objectName(), this); }
};

inline vaduru::ChildWindow standIn(const QString &name)
{
    vaduru::ChildWindow entry;
    entry.name = name;
    entry.create = [name](QWidget *) -> QWidget * { return new StandInWindow(name); };
    entry.FillGrid = [name](QWidget *) { ++gCalls[name].FillGrid; };
    entry.ActualizarGrid = [name](QWidget *) { ++gCalls[name].ActualizarGrid; };
    entry.ActualizarPuja = [name](QWidget *) { ++gCalls[name].ActualizarPuja; };
    return entry;
}

// Every window name the main window reaches, as stand-ins.
inline const QStringList kStandInNames = {
    QStringLiteral("FrmOBRIX101000"),  QStringLiteral("FrmOBRIX120100"),    QStringLiteral("FrmObrix210000"),
    QStringLiteral("FrmObrix230000"),  QStringLiteral("FrmObrix250000"),    QStringLiteral("FrmObrix270000"),
    QStringLiteral("FrmObrix130000"),  QStringLiteral("FrmObrix520000"),    QStringLiteral("FrmOBRIX110100"),
    QStringLiteral("FrmOBRIX110200"),  QStringLiteral("FrmObrix110000"),    QStringLiteral("frmOBRIX610000b"),
    QStringLiteral("frmListaValores"), QStringLiteral("FrmOBRIXEmisiones"), QStringLiteral("FrmObrix120000")};

class MarketSession : public SignedOnUser {
public:
    explicit MarketSession(const QString &marketFamily = QStringLiteral("O"),
                           const QStringList &simulatorArguments = {})
        : SignedOnUser(simulatorArguments)
    {
        using namespace vaduru;
        qputenv(registry::Locations::kUserVariable, registryDir.filePath(QStringLiteral("user.reg")).toLocal8Bit());
        gNomCortoCasa = QStringLiteral(" CASA1 ");
        gTipoMercado = marketFamily;
        gNomMercado = marketFamily == QLatin1String("R") ? QStringLiteral("Mercado de Reporto")
                                                         : QStringLiteral("Mercado Primario-Secundario");
        gCalls.clear();
        QList<ChildWindow> windows;
        for (const QString &name : kStandInNames)
            windows.append(standIn(name));
        setChildWindowsForTesting(windows);
        selection = new frmMercado;
    }

    ~MarketSession()
    {
        vaduru::setChildWindowsForTesting({});
        qunsetenv(registry::Locations::kUserVariable);
    }

    // Today's session row of a market ("P", "S", "R").
    void session(const char *market, int numero, const QVariant &state, const QVariant &duration,
                 const QVariant &elapsed, const QVariant &deducted = 0, const QDate &day = kServerDate)
    {
        database->exec(
            QStringLiteral("INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, "
                           "tqx_horini, tqx_tietra, tqx_tiedet) VALUES (?, ?, ?, ?, ?, '09:30:00', ?, ?)"),
            {day, QString::fromLatin1(market), numero, state, duration, elapsed, deducted});
    }

    void parameter(const char *code, const char *value)
    {
        database->exec(QStringLiteral("DELETE FROM tqx_parametros WHERE tqx_parmer = ? AND tqx_tippar = ?"),
                       {vaduru::gTipoMercado, QString::fromLatin1(code)});
        database->exec(QStringLiteral("INSERT INTO tqx_parametros (tqx_parmer, tqx_tippar, tqx_parca1, tqx_estado) "
                                      "VALUES (?, ?, ?, 'A')"),
                       {vaduru::gTipoMercado, QString::fromLatin1(code), QString::fromLatin1(value)});
    }

    // Opens the main window as the market selection does once the market entry is accepted.
    FrmOBRIXMenu *open()
    {
        window = new FrmOBRIXMenu(selection);
        window->show();
        return window;
    }

    static QString bar(ui::StatusBar *bar, const char *key) { return bar->text(QString::fromLatin1(key)); }

    QTemporaryDir registryDir;
    QPointer<frmMercado> selection;
    QPointer<FrmOBRIXMenu> window;
};

} // namespace testing
