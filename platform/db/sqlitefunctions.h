#pragma once

#include <QList>
#include <QString>

#include <memory>

struct sqlite3;

namespace db {

class StatementCache;

// The exchange database's functions on one SQLite connection. The PostgreSQL database has the
// same functions in PL/pgSQL (exchange/schema/postgres); each pair answers alike on the same
// inputs. The functions keep their statements prepared for the connection's life (the board
// calls them twice a row): release them before the handle closes, since SQLite refuses to close
// a handle with statements still prepared.
class SqliteFunctions {
public:
    explicit SqliteFunctions(sqlite3 *handle);
    ~SqliteFunctions();
    SqliteFunctions(const SqliteFunctions &) = delete;
    SqliteFunctions &operator=(const SqliteFunctions &) = delete;

    void releaseStatements();

    // The functions registered, by name and number of arguments: the twins of the functions the
    // terminal's database account may call on PostgreSQL.
    struct Signature {
        QString name;
        int argumentCount;
    };
    static QList<Signature> signatures();

private:
    std::unique_ptr<StatementCache> m_statements;
};

} // namespace db
