#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The workstation's registry, kept in two settings files with the registry's own key paths:
// the machine file holds the local machine's hive, the user file the current user's hive.
// Both are text files in the export format of the registry editor (REGEDIT4), so that an
// administrator can read and edit them:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\ORACLE]
//   "NLS_DATE_FORMAT"="dd/MM/yyyy"
//   @="the key's unnamed value"
//   "Binary"=hex:01,00,00,00
//   "Number"=dword:0000002a
//   "Raw"=hex(1):2c,00,2e          (any type, as bytes)
//
// Key paths and value names compare without regard to case. String data is 8-bit text
// (Latin-1). A machine file without any write permission bit is read-only for every user, root
// included, as the local machine's hive is for a workstation's users.
namespace registry {

// The root keys, with the numbers the registry functions take.
inline constexpr qint32 kCurrentUser = qint32(0x80000001u);
inline constexpr qint32 kLocalMachine = qint32(0x80000002u);

inline constexpr quint32 kTypeString = 1;
inline constexpr quint32 kTypeBinary = 3;
inline constexpr quint32 kTypeDword = 4;

struct Value {
    QString name; // empty: the key's unnamed value
    quint32 type = kTypeString;
    QByteArray data;
};

// Where the two files are. The machine file: DUD2_REGISTRY_MACHINE, else "dud2-machine.reg" in
// the installation's program folder. The user file: DUD2_REGISTRY_USER, else
// "dud2/dud2-user.reg" in the user's configuration folder.
struct Locations {
    static constexpr const char *kMachineVariable = "DUD2_REGISTRY_MACHINE";
    static constexpr const char *kUserVariable = "DUD2_REGISTRY_USER";

    static QString machineFile();
    static QString userFile();
    // The file that holds a root key's hive; empty for a root that is not kept here.
    static QString fileFor(qint32 root);
};

// One open key: a copy of its values as the file held them when it was opened. Writes go to
// the file at once, as a whole new file that replaces the old one.
class Key {
public:
    // The key when it exists; nothing when the hive, the file or the key is missing or unreadable.
    static std::optional<Key> open(qint32 root, const QString &path);
    // The key, made first when it does not exist; nothing when the hive cannot take it.
    static std::optional<Key> create(qint32 root, const QString &path);

    std::optional<Value> value(const QString &name) const;
    const QList<Value> &values() const { return m_values; }

    // Sets one value (made when missing). False when the file cannot be written; it is then
    // left as it was.
    bool setValue(const Value &value);

    bool close(); // always true: an open key holds nothing that could fail to be released

private:
    Key(qint32 root, QString path, QList<Value> values);

    qint32 m_root;
    QString m_path;
    QList<Value> m_values;
};

} // namespace registry
