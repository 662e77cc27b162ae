/*
 * Calls the functions of an external messaging library that is loaded and bound at run time, so
 * nothing here needs it before the first call. Each sending call finds its function by name, hands
 * over the record's bytes, its length array, the address and the numbers, and returns the
 * library's 16-bit result unchanged. The loaded library, the functions found in it and an optional
 * override file form one process-wide state: a stored function is valid only while its library
 * stays loaded.
 */
#include "core/messaging.h"

#include "platform/config/installationsettings.h"
#include "platform/config/programlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>

namespace vaduru {

namespace {

constexpr auto kLibraryName = "ruzoz2";

using RecordCall = qint16 (*)(const char *, const qint32 *, const char *, qint32, qint32);
using SessionCall = qint16 (*)(const char *, const qint32 *, const char *, qint32, qint32, qint32);
using LinkCall = qint16 (*)(const char *, qint32);

struct Binding {
    QString overrideFile;
    std::unique_ptr<QLibrary> library;
    QHash<QByteArray, QFunctionPointer> functions;
};

Binding &binding()
{
    static Binding instance;
    return instance;
}

// The library reads its reply time limit from the environment; the installation's setting
// gives it unless the environment names one already (tests shorten it that way).
void passReplyTimeLimit()
{
    // A value put here by an earlier load counts as well, so a library loaded later in the same
    // process keeps the first limit.
    if (qEnvironmentVariableIsSet("DUD2_MESSAGING_TIMEOUT_MS"))
        return;
    const int seconds = config::InstallationSettings::current().messagingTimeoutSeconds;
    // Zero or a negative setting leaves the variable unset. Otherwise 30 seconds become "30000";
    // the product is taken in 64 bits because an int would overflow above 2147483 seconds.
    if (seconds > 0)
        qputenv("DUD2_MESSAGING_TIMEOUT_MS", QByteArray::number(qint64(seconds) * 1000));
}

// The library that comes with the program (beside it, or in its installed library folder) wins
// over one found on the search path.
QLibrary *loadLibrary()
{
    Binding &state = binding();
    if (state.library && state.library->isLoaded())
        return state.library.get();
    // The limit goes in before the load, so the library finds it however early it reads it.
    passReplyTimeLimit();
    QStringList candidates;
    if (!state.overrideFile.isEmpty()) {
        // An override is the only candidate: when it does not load, the usual places are not
        // tried.
        candidates << state.overrideFile;
    } else {
        if (QCoreApplication::instance() != nullptr)
            candidates << QDir(config::ProgramLayout::ofRunningProgram().libraryFolder())
                              .filePath(QLatin1StringView(kLibraryName));
        candidates << QLatin1StringView(kLibraryName);
    }
    for (const QString &candidate : std::as_const(candidates)) {
        auto library = std::make_unique<QLibrary>(candidate);
        if (library->load()) {
            // Only a library that loaded is kept, so after a failure the next call searches again.
            state.library = std::move(library);
            return state.library.get();
        }
    }
    throw MessagingError(53, QStringLiteral("File not found: %1").arg(QLatin1StringView(kLibraryName)));
}

QFunctionPointer resolve(const char *name)
{
    Binding &state = binding();
    const QByteArray key(name);
    if (const auto found = state.functions.constFind(key); found != state.functions.constEnd())
        return found.value();
    QFunctionPointer function = loadLibrary()->resolve(name);
    if (function == nullptr)
        throw MessagingError(453, QStringLiteral("Can't find DLL entry point %1 in %2")
                                      .arg(QLatin1StringView(name), QLatin1StringView(kLibraryName)));
    state.functions.insert(key, function);
    return function;
}

template <typename Call> Call bound(const char *name)
{
    // The cast is unchecked: Call must match the library's own signature for this name, or the
    // arguments arrive wrong.
    return reinterpret_cast<Call>(resolve(name));
}

// The address travels as NUL-terminated 8-bit text.
QByteArray address(const QString &server)
{
    return server.toLatin1();
}

qint16 sendRecord(const char *name, const FixedWidthRecord &record, const QString &server, qint32 port, qint32 flag)
{
    const RecordCall call = bound<RecordCall>(name);
    // The temporary made by address() lives until the end of this statement, so its pointer stays
    // valid for the whole blocking call.
    return call(record.bytes().constData(), record.lengths().constData(), address(server).constData(), port, flag);
}

} // namespace

qint16 enviar_datos(const RegistroSesion &record, const QString &server, qint32 port, qint32 code, qint32 flag)
{
    const SessionCall call = bound<SessionCall>("enviar_datos");
    return call(record.bytes().constData(), record.lengths().constData(), address(server).constData(), port, code,
                flag);
}

qint16 enviar_orden(const RegistroOrden &record, const QString &server, qint32 port, qint32 flag)
{
    return sendRecord("enviar_orden", record, server, port, flag);
}

qint16 enviar_senal(const RegistroSenal &record, const QString &server, qint32 port, qint32 flag)
{
    return sendRecord("enviar_senal", record, server, port, flag);
}

qint16 enviar_subasta(const RegistroSubasta &record, const QString &server, qint32 port, qint32 flag)
{
    return sendRecord("enviar_subasta", record, server, port, flag);
}

qint16 esta_conectado(const QString &server, qint32 port)
{
    const LinkCall call = bound<LinkCall>("esta_conectado");
    return call(address(server).constData(), port);
}

void setMessagingLibraryFile(const QString &fileName)
{
    Binding &state = binding();
    // The pointers lead into the library's code, so they are dropped before it is unloaded.
    state.functions.clear();
    if (state.library)
        state.library->unload();
    state.library.reset();
    state.overrideFile = fileName;
}

} // namespace vaduru
