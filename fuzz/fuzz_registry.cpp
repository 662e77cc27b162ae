// The registry's settings file as the program reads it: any bytes at all in the file. A file
// the reader cannot use must stay exactly as it was, whatever the program then tries to write.

#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("user.reg"));
    static const bool located = qputenv(registry::Locations::kUserVariable, path.toLocal8Bit());
    Q_UNUSED(located);
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(input);
    }
    const QString keyPath = QStringLiteral("Control Panel\\International");
    if (const std::optional<registry::Key> key = registry::Key::open(registry::kCurrentUser, keyPath)) {
        for (const registry::Value &value : key->values())
            (void)key->value(value.name);
    }
    std::optional<registry::Key> key = registry::Key::create(registry::kCurrentUser, keyPath);
    bool written = false;
    if (key)
        written = key->setValue({QStringLiteral("sDecimal"), registry::kTypeString, QByteArrayLiteral(".")});
    if (!written && contentOf(path) != input)
        std::abort(); // a file that could not be written to was changed anyway
    if (written) {
        // What was written reads back.
        const std::optional<registry::Key> again = registry::Key::open(registry::kCurrentUser, keyPath);
        if (!again || !again->value(QStringLiteral("sDecimal")))
            std::abort();
    }
    QFile::remove(path);
    return 0;
}
