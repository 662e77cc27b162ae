#include "monitor/mdlsemaforo.h"

#include "core/locallog.h"
#include "platform/config/installationsettings.h"
#include "platform/db/dberror.h"
#include "platform/processes/processes.h"
#include "platform/ui/messagebox.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace semaforo {

namespace {

// Reported when the process list cannot be read, as the workstation's run-time numbers it.
constexpr qint32 kErrorListaProcesos = 70;

ProcessSource &processSource()
{
    static ProcessSource source;
    return source;
}

std::optional<QStringList> procNames(QString *error)
{
    const std::optional<QList<processes::Process>> all = processes::table().list(error);
    if (!all)
        return std::nullopt;
    QStringList names;
    for (const processes::Process &process : *all)
        if (processes::isInThisSession(process))
            names << process.imageName;
    return names;
}

bool esNumerico(const QString &texto, double *valor)
{
    bool ok = false;
    const double numero = QLocale::c().toDouble(texto.trimmed(), &ok);
    if (ok && valor)
        *valor = numero;
    return ok && std::isfinite(numero);
}

bool esEntero(const QString &parte, int *valor)
{
    if (parte.isEmpty() || parte.size() > 3)
        return false;
    for (QChar c : parte)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    *valor = parte.toInt();
    return true;
}

} // namespace

QString titulo()
{
    return QString::fromUtf8(kTitulo);
}

void mostrarError(const QString &texto)
{
    ui::messageBox(texto, ui::Buttons::Ok, ui::Icon::Critical, titulo());
}

bool IpValida(const QString &texto)
{
    if (!texto.contains(QLatin1Char('.')))
        return false;
    const QStringList partes = texto.split(QLatin1Char('.'));
    if (partes.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        int valor = 0;
        if (!esEntero(partes.at(i), &valor))
            return false;
        const int menor = i == 0 ? 1 : 0;
        const int mayor = i == 0 ? 254 : 255;
        if (valor < menor || valor > mayor)
            return false;
    }
    return true;
}

void setProcessSource(ProcessSource source)
{
    processSource() = std::move(source);
}

bool ProcesoActivo(const QString &imagen)
{
    QString error;
    const std::optional<QStringList> nombres = processSource() ? processSource()(&error) : procNames(&error);
    if (!nombres) {
        mostrarError(QString::number(kErrorListaProcesos) + QLatin1Char(' ') + error);
        if (gExisteLog)
            WriteLogLocal(kErrorListaProcesos, error, titulo(), QStringLiteral("3"));
        return false;
    }
    for (const QString &nombre : *nombres)
        if (processes::imageNameMatches(nombre, imagen))
            return true;
    return false;
}

qint64 redondear(double valor)
{
    return qint64(std::nearbyint(valor));   // the default rounding mode takes halves to even
}

Lectura leerParametros(const QString &lineaDeComandos)
{
    if (lineaDeComandos.isEmpty())
        return {std::nullopt, QStringLiteral("Esta aplicación requiere parámetros")};
    const QStringList partes = lineaDeComandos.split(QLatin1Char(','));
    if (partes.size() != 3)
        return {std::nullopt, QStringLiteral("Número de parámetros invalido")};
    double puerto = 0;
    double intervalo = 0;
    const bool ipValida = IpValida(partes.at(0));
    const bool puertoNumerico = esNumerico(partes.at(1), &puerto);
    const bool intervaloNumerico = esNumerico(partes.at(2), &intervalo);
    if (!ipValida || !puertoNumerico || !intervaloNumerico)
        return {std::nullopt, QStringLiteral("Valores invalidos")};
    // A port exists from 1 to 65535; a larger number could never be checked.
    if (redondear(puerto) < 1 || redondear(puerto) > 65535 || intervalo < 1000 || intervalo > 60000)
        return {std::nullopt, QStringLiteral("Valores fuera de rango")};
    return {Parametros{partes.at(0), qint32(redondear(puerto)), qint32(redondear(intervalo))}, QString()};
}

void WriteLogLocal(qint32 numero, const QString &texto, const QString &origen, const QString &tipo)
{
    const config::InstallationSettings &settings = config::InstallationSettings::current();
    vaduru::LocalLogFile archivo;
    try {
        archivo.open(vaduru::localLogPath(), settings.localLogPassword);
    } catch (const db::DbError &error) {
        mostrarError(QString::number(error.number()) + QLatin1Char(' ') + error.description());
        return;
    }
    const QString desconocido = QStringLiteral("?");
    vaduru::LocalLogRow row;
    row.tiplog = tipo;
    row.feclog = QDateTime::currentDateTime();
    row.orilog = origen;
    row.idsuce = numero;
    row.modulo = desconocido;
    row.acceso = desconocido;
    row.suceso = texto.left(100);
    row.codusu = desconocido;
    row.numipe = gIp.isEmpty() ? desconocido : gIp;
    row.codcas = desconocido;
    row.tipmer = desconocido;
    row.numses = QStringLiteral("0");
    try {
        archivo.insert(row);
    } catch (const db::DbError &) {
        // A row that cannot be written is lost: the writer never stops the monitor.
    }
    archivo.close();
}

} // namespace semaforo
