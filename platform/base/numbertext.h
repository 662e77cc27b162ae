#pragma once

// How the terminal reads a number an operator typed, in every number field and in the money
// type alike: an optional leading "-", digits, at most one "." as the decimal point, and commas
// only where they group the whole part by three ("1,234,567.5"). A comma anywhere else is no
// grouping: "5,5" is not read as 55, nor as 5.5, but refused.

#include <QString>
#include <QStringView>

namespace numbertext {

enum class Reading {
    Empty,      // nothing typed (blanks only)
    Number,     // a whole number as above
    Unfinished, // on its way to one: a sign or a point alone, or a group still short ("1,23")
    NoNumber,   // anything else: a letter, a second point, a comma out of place
};

struct Read {
    Reading reading = Reading::Empty;
    QString plain; // of a Number: its digits, sign and point, the grouping commas left out
};

Read readNumber(QStringView typed);

} // namespace numbertext
