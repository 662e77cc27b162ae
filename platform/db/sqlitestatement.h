#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <initializer_list>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace db::sqlite {

// A statement of a database function failed: the message goes back as the function's error.
struct FunctionFailure {
    QByteArray message;
};

// One statement of a database function on the function's own connection, prepared, bound, stepped
// and finalized when it goes out of scope, so that no early return leaves it prepared (SQLite
// refuses to close a handle with statements still prepared). Values bind in order: integers as
// integers, Null as Null, anything else as text. A failure throws FunctionFailure.
class Statement {
public:
    Statement(sqlite3 *handle, const char *sql, std::initializer_list<QVariant> values = {});
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds at a 1-based index: a value as the constructor does, or an argument of the function
    // itself as it came.
    void bind(int index, const QVariant &value);
    void bind(int index, sqlite3_value *value);

    // Steps once: true on a row, false when done.
    bool next();
    // Steps to the end, for a statement that writes.
    void run();

    bool isNull(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_handle;
    sqlite3_stmt *m_statement = nullptr;
};

// The function's text argument (empty for Null).
QString textArgument(sqlite3_value *value);
void resultText(sqlite3_context *context, const QString &text);

// Runs a function's body: a FunctionFailure it throws becomes the function's error.
template <typename Body> void answerOrFail(sqlite3_context *context, Body body);
void resultFailure(sqlite3_context *context, const FunctionFailure &failure);

template <typename Body> void answerOrFail(sqlite3_context *context, Body body)
{
    try {
        body();
    } catch (const FunctionFailure &failure) {
        resultFailure(context, failure);
    }
}

} // namespace db::sqlite
