/*
 * Keeps registry keys and their values in two REGEDIT4 text files. A read loads the whole file
 * into a Hive, looks up the key by its full path and hands back a Key with a copy of its values;
 * it takes no lock. A write goes through changeHive, which takes a lock, loads the file afresh,
 * applies one change and replaces the file, so that what other programs wrote since the key was
 * opened survives. The reading and writing halves mirror each other: a form that valueLine writes
 * must be one that parseValueLine reads back.
 */
#include "platform/registry/registry.h"

#include "platform/config/installationsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

namespace registry {

namespace {

// How long a writer waits for another program's lock before changeHive gives up and answers false.
constexpr int kLockWaitMilliseconds = 5000;

// One section of the file. Keys form a flat list, not a tree: a key exists only when its own full
// path is listed, so a section for a deeper path does not make its parents exist.
struct HiveKey {
    QString path; // full path, root name first
    QList<Value> values;
};

// Keys stay in the order of the file and new ones go to the end, so a rewrite does not shuffle
// what an administrator arranged.
struct Hive {
    QList<HiveKey> keys;
};

// These names start the section paths in the files. Another root gives an empty name, but
// Locations::fileFor gives no file for it either, so such a path is never looked up.
QString rootName(qint32 root)
{
    if (root == kCurrentUser)
        return QStringLiteral("HKEY_CURRENT_USER");
    if (root == kLocalMachine)
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    return {};
}

// "SOFTWARE\\ORACLE\\" and "\\SOFTWARE\\\\ORACLE" name the same key.
QString fullPath(qint32 root, const QString &path)
{
    // Paths are compared whole, so this must give the same form that parseHive stores:
    // "\SOFTWARE\\ORACLE" under kLocalMachine becomes "HKEY_LOCAL_MACHINE\SOFTWARE\ORACLE".
    QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts.prepend(rootName(root));
    return parts.join(QLatin1Char('\\'));
}

// The pointer leads into hive.keys and may dangle once a key is appended; callers look up or
// append first and use the pointer afterwards.
HiveKey *findKey(Hive &hive, const QString &path)
{
    for (HiveKey &key : hive.keys) {
        if (key.path.compare(path, Qt::CaseInsensitive) == 0)
            return &key;
    }
    return nullptr;
}

// Keeps each name once in the list, whatever its case. An existing value keeps its place and the
// spelling of its name; only its type and data change.
void putValue(QList<Value> &values, const Value &value)
{
    for (Value &existing : values) {
        if (existing.name.compare(value.name, Qt::CaseInsensitive) == 0) {
            existing.type = value.type;
            existing.data = value.data;
            return;
        }
    }
    values.append(value);
}

// --- reading the file -------------------------------------------------------------------

class LineParser {
public:
    // Reads one line from left to right. take() moves on only when it matches, so a caller can try
    // one form after another; the longer readers may stop part way when they fail, and the caller
    // then gives up the line.
    explicit LineParser(const QString &line)
        : m_line(line)
    {
    }

    bool atEnd() const { return m_pos >= m_line.size(); }
    // The null character at the end matches nothing the parser looks for, so take() needs no end
    // check of its own.
    QChar peek() const { return atEnd() ? QChar() : m_line.at(m_pos); }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    bool take(QLatin1String word)
    {
        if (!QStringView(m_line).mid(m_pos).startsWith(word, Qt::CaseInsensitive))
            return false;
        m_pos += int(word.size());
        return true;
    }
    bool onlyBlanksLeft() const { return QStringView(m_line).mid(m_pos).trimmed().isEmpty(); }

    // A quoted text with \\ and \" escapes; the opening quote is next.
    bool quoted(QString *text)
    {
        if (!take(QLatin1Char('"')))
            return false;
        text->clear();
        while (!atEnd()) {
            const QChar c = m_line.at(m_pos++);
            if (c == QLatin1Char('"'))
                return true;
            if (c == QLatin1Char('\\')) {
                // A backslash as the last character escapes nothing and leaves the text without
                // its closing quote.
                if (atEnd())
                    return false;
                // Whatever follows a backslash is taken as it stands, so an escaped quote does not
                // end the text.
                text->append(m_line.at(m_pos++));
            } else {
                text->append(c);
            }
        }
        return false;
    }

    // Stops at the first character that is no hex digit, or after maxDigits; digits beyond that
    // are left for the caller's next check to refuse. Eight digits just fill the 32 bits. "2c"
    // gives 2 * 16 + 12 = 44.
    bool hexNumber(quint32 *number, int maxDigits)
    {
        int digits = 0;
        quint32 result = 0;
        while (!atEnd() && digits < maxDigits) {
            const int digit = QStringLiteral("0123456789abcdef").indexOf(peek().toLower());
            if (digit < 0)
                break;
            result = result * 16 + quint32(digit);
            ++digits;
            ++m_pos;
        }
        *number = result;
        return digits > 0;
    }

    // Bytes as "01,ff,2c"; an empty list is allowed.
    bool byteList(QByteArray *bytes)
    {
        bytes->clear();
        if (onlyBlanksLeft())
            return true;
        // A byte must follow every comma, so "01," is refused. So is "100": two digits are read as
        // one byte and the third is neither a comma nor blank.
        for (;;) {
            quint32 byte = 0;
            if (!hexNumber(&byte, 2))
                return false;
            bytes->append(char(byte));
            if (!take(QLatin1Char(',')))
                return onlyBlanksLeft();
        }
    }

private:
    QString m_line;
    int m_pos = 0;
};

// Reads name, equals sign and data, and succeeds only when nothing but blanks is left over. After
// a false answer *value may be half filled and must be dropped.
bool parseValueLine(const QString &line, Value *value)
{
    LineParser parser(line);
    if (parser.take(QLatin1Char('@')))
        value->name.clear();
    else if (!parser.quoted(&value->name))
        return false;
    if (!parser.take(QLatin1Char('=')))
        return false;

    // The data holds the characters alone, without a closing zero byte.
    if (parser.peek() == QLatin1Char('"')) {
        QString text;
        if (!parser.quoted(&text) || !parser.onlyBlanksLeft())
            return false;
        value->type = kTypeString;
        value->data = text.toLatin1();
        return true;
    }
    if (parser.take(QLatin1String("dword:"))) {
        quint32 number = 0;
        if (!parser.hexNumber(&number, 8) || !parser.onlyBlanksLeft())
            return false;
        value->type = kTypeDword;
        value->data.resize(4);
        // The number is stored low byte first: dword:0000002a becomes the bytes 2a, 00, 00, 00.
        // valueLine puts them together again in the same order.
        for (int i = 0; i < 4; ++i)
            value->data[i] = char((number >> (8 * i)) & 0xff);
        return true;
    }
    // The general form, with the type as a hex number: "hex(1):2c,00,2e" gives type 1 and three
    // bytes.
    if (parser.take(QLatin1String("hex("))) {
        quint32 type = 0;
        if (!parser.hexNumber(&type, 8) || !parser.take(QLatin1String("):")))
            return false;
        value->type = type;
        return parser.byteList(&value->data);
    }
    if (parser.take(QLatin1String("hex:"))) {
        value->type = kTypeBinary;
        return parser.byteList(&value->data);
    }
    return false;
}

// One unreadable line refuses the whole file. If it were skipped, the next write would replace the
// file without it and the entry would be lost.
bool parseHive(const QByteArray &content, Hive *hive, QString *error)
{
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    HiveKey *current = nullptr;
    // The header is optional and may only be the first line that is neither blank nor a comment;
    // further down it would be taken for a value line and refused.
    bool headerAllowed = true;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (headerAllowed &&
            (trimmed == QLatin1String("REGEDIT4") || trimmed.startsWith(QLatin1String("Windows Registry Editor")))) {
            headerAllowed = false;
            continue;
        }
        headerAllowed = false;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString path =
                trimmed.mid(1, trimmed.size() - 2).split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
            // A section that appears twice continues the same key, and for a value given twice the
            // last one counts.
            current = findKey(*hive, path);
            if (!current) {
                hive->keys.append(HiveKey{path, {}});
                // This pointer holds until the next append, which happens only here, where current
                // is set anew.
                current = &hive->keys.last();
            }
            continue;
        }
        Value value;
        // A value before the first section belongs to no key and is an error too.
        if (!current || !parseValueLine(trimmed, &value)) {
            *error = QStringLiteral("line %1 cannot be read").arg(i + 1);
            return false;
        }
        putValue(current->values, value);
    }
    return true;
}

// --- writing the file -------------------------------------------------------------------

QString escaped(const QString &text)
{
    // Backslashes must be doubled first; the other way round, the backslash put before each quote
    // would be doubled as well and the quote would end the text on reading.
    QString result = text;
    result.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    result.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}

QString byteList(const QByteArray &bytes)
{
    QStringList parts;
    // Through uchar, as a plain char may be negative: the byte ff must come out as "ff". The
    // padding makes ten "0a".
    for (char byte : bytes)
        parts.append(QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0')));
    return parts.join(QLatin1Char(','));
}

// The file is read line by line, so a line break inside a quoted text would cut the value in two.
// Texts with control characters are therefore written as bytes.
bool isPlainText(const QByteArray &bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; });
}

// Picks the most readable form that loses nothing. The order matters, as the last branch takes
// whatever the others leave.
QString valueLine(const Value &value)
{
    QString line = value.name.isEmpty() ? QStringLiteral("@") : escaped(value.name);
    line += QLatin1Char('=');
    if (value.type == kTypeString && isPlainText(value.data)) {
        line += escaped(QString::fromLatin1(value.data));
    } else if (value.type == kTypeDword && value.data.size() == 4) {
        // From the highest byte down to the lowest: 2a, 00, 00, 00 becomes 0000002a.
        quint32 number = 0;
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | uchar(value.data.at(i));
        line += QStringLiteral("dword:%1").arg(number, 8, 16, QLatin1Char('0'));
    } else if (value.type == kTypeBinary) {
        line += QLatin1String("hex:") + byteList(value.data);
    } else {
        // Also for a string with control characters and for a dword that is not four bytes long:
        // type 1 with "a", a line feed and "b" gives hex(1):61,0a,62.
        line += QStringLiteral("hex(%1):").arg(value.type, 0, 16) + byteList(value.data);
    }
    return line;
}

// Writes only what a Hive holds, which is keys and values; comment lines of the old file are not
// carried over.
QByteArray serialized(const Hive &hive)
{
    QString text = QStringLiteral("REGEDIT4\n");
    for (const HiveKey &key : hive.keys) {
        text += QLatin1String("\n[") + key.path + QLatin1String("]\n");
        for (const Value &value : key.values)
            text += valueLine(value) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

// --- the files --------------------------------------------------------------------------

// A missing file is an empty hive; an unreadable or damaged one is no hive at all.
std::optional<Hive> loadHive(const QString &filePath)
{
    // The difference matters to changeHive: an empty hive lets the first write create the file,
    // while no hive stops it from replacing a damaged file with a nearly empty one.
    Hive hive;
    QFile file(filePath);
    if (!file.exists())
        return hive;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("registry: cannot read %s: %s", qPrintable(filePath), qPrintable(file.errorString()));
        return std::nullopt;
    }
    QString error;
    if (!parseHive(file.readAll(), &hive, &error)) {
        qWarning("registry: %s: %s", qPrintable(filePath), qPrintable(error));
        return std::nullopt;
    }
    return hive;
}

// A file that its owner made read-only stays so for everybody: root would otherwise write
// anything, and the atomic replace would ignore the old file's permissions.
bool mayWrite(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists())
        return true;
    // WriteUser says what access() says, which is always yes for root: look at the mode bits.
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Both tests are needed: the mode bits stop root at a 0444 file, and isWritable() stops an
    // ordinary user at another user's 0644 file.
    return (info.permissions() & writeBits) && info.isWritable();
}

// Reads the hive, lets change() alter it and writes it back as a whole new file, under a lock
// so that two programs do not lose each other's writes. Nothing is written when change()
// answers false or anything fails.
bool changeHive(qint32 root, const std::function<bool(Hive &)> &change)
{
    const QString filePath = Locations::fileFor(root);
    if (filePath.isEmpty() || !mayWrite(filePath))
        return false;
    // The folder must exist before the lock is taken, as the lock file lies beside the hive.
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return false;
    // The lock is a file of its own because the hive file is replaced by each write. It is
    // released on every way out of this function.
    QLockFile lock(filePath + QLatin1String(".lock"));
    if (!lock.tryLock(kLockWaitMilliseconds))
        return false;
    // Loaded only now that the lock is held; a hive read earlier could lack another program's
    // latest write.
    std::optional<Hive> hive = loadHive(filePath);
    if (!hive)
        return false;
    // Nothing to change counts as success, which Key::create relies on when another program was
    // faster.
    if (!change(*hive))
        return true;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(serialized(*hive));
    // commit() also answers false when the write before it failed, and the old file then stays in
    // place.
    return file.commit();
}

} // namespace

QString Locations::machineFile()
{
    // A variable that is set but empty counts as unset.
    const QString named = qEnvironmentVariable(kMachineVariable);
    if (!named.isEmpty())
        return named;
    QString folder = config::InstallationSettings::current().programFolder;
    // The program's own folder is known only once the application object exists; before that the
    // working folder stands in.
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(folder).filePath(QStringLiteral("dud2-machine.reg"));
}

QString Locations::userFile()
{
    const QString named = qEnvironmentVariable(kUserVariable);
    if (!named.isEmpty())
        return named;
    // The generic location does not contain the program's name, so all programs of the user share
    // one file.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(QStringLiteral("dud2/dud2-user.reg"));
}

QString Locations::fileFor(qint32 root)
{
    if (root == kCurrentUser)
        return userFile();
    if (root == kLocalMachine)
        return machineFile();
    return {};
}

Key::Key(qint32 root, QString path, QList<Value> values)
    : m_root(root)
    , m_path(std::move(path))
    , m_values(std::move(values))
{
}

// Needs no lock: writers replace the file as a whole, so a reader finds either the old content or
// the new. The values are copied out, as the loaded hive ends with this call.
std::optional<Key> Key::open(qint32 root, const QString &path)
{
    const QString filePath = Locations::fileFor(root);
    if (filePath.isEmpty())
        return std::nullopt;
    std::optional<Hive> hive = loadHive(filePath);
    if (!hive)
        return std::nullopt;
    const QString full = fullPath(root, path);
    const HiveKey *key = findKey(*hive, full);
    if (!key)
        return std::nullopt;
    return Key(root, full, key->values);
}

// Looks before it writes, so opening a key that exists works even when the file is read-only.
std::optional<Key> Key::create(qint32 root, const QString &path)
{
    if (std::optional<Key> existing = open(root, path))
        return existing;
    const QString full = fullPath(root, path);
    const bool made = changeHive(root, [&full](Hive &hive) {
        if (findKey(hive, full))
            return false; // made by another program meanwhile
        hive.keys.append(HiveKey{full, {}});
        return true;
    });
    if (!made)
        return std::nullopt;
    // Read again from the file, so that a key another program made meanwhile comes with that
    // program's values.
    return open(root, path);
}

// Searches the copy taken when the key was opened, brought up to date only by this object's own
// setValue.
std::optional<Value> Key::value(const QString &name) const
{
    for (const Value &value : m_values) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Changes this one value in the file as it is now, not as it was at opening, so other values
// written since are kept. A key that has gone from the file meanwhile is made again.
bool Key::setValue(const Value &value)
{
    const QString path = m_path;
    const bool written = changeHive(m_root, [&path, &value](Hive &hive) {
        HiveKey *key = findKey(hive, path);
        if (!key) {
            hive.keys.append(HiveKey{path, {}});
            key = &hive.keys.last();
        }
        putValue(key->values, value);
        return true;
    });
    // The copy follows only after the file was written, so a failed write leaves both as they
    // were.
    if (written)
        putValue(m_values, value);
    return written;
}

bool Key::close()
{
    return true;
}

} // namespace registry
