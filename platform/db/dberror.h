#pragma once

#include "platform/base/failure.h"

#include <QString>

namespace db {

// The error numbers the terminal's error handling tells apart. They keep the values the
// workstation's database provider gives, so that the error routine's rules apply unchanged.
namespace ErrorNumber {
constexpr qint32 LostDatabase = -2147467259;  // 0x80004005: the database cannot be reached
constexpr qint32 LoginFailed = -2147217843;   // 0x80040E4D: user or password refused
constexpr qint32 CommandFailed = -2147217900; // 0x80040E14: the statement failed
constexpr qint32 ObjectClosed = 3704;         // the connection or recordset is not open
constexpr qint32 NoCurrentRecord = 3021;      // BOF or EOF is true
constexpr qint32 FieldNotFound = 3265;        // no field of that name or position
} // namespace ErrorNumber

// A database failure: the number and the description a handler passes to the error routine.
// A write whose link broke after it went out may have taken effect or not: its failure says so,
// so that nobody sends it again as if it had surely failed.
class DbError : public ui::Failure {
public:
    enum class Outcome { Known, Unknown };
    DbError(qint32 number, const QString &description, Outcome outcome = Outcome::Known)
        : ui::Failure(number, description)
        , m_outcome(outcome)
    {
    }
    bool isLostDatabase() const { return number() == ErrorNumber::LostDatabase; }
    bool outcomeUnknown() const { return m_outcome == Outcome::Unknown; }

private:
    Outcome m_outcome;
};

} // namespace db
