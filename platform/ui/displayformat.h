#pragma once

#include <QString>
#include <QVariant>

namespace ui {

// Format texts as the windows write them.
//
// Numbers: up to four sections "positive;negative;zero;null". In a section "0" is a digit always
// shown, "#" a digit shown only when significant (but always from the leftmost "0" of the integer
// part on, so "0##" shows three digits), "," groups thousands and "." is the decimal
// point; any other character is printed as it stands. An empty or missing negative section prints
// the positive one with a leading "-", an empty or missing zero section prints zero through the
// positive one, and Null prints empty text unless a fourth section gives its text.
// Dates: "dd", "mm", "yy", "yyyy", "hh", "nn", "ss" as day, month, year, hour, minute, second.
QString formatNumber(const QVariant &value, const QString &format);
QString formatDate(const QVariant &value, const QString &format);

// Picks the number or the date form by the format text and the value; a value that fits neither
// (or an empty format) prints as it stands, Null as empty text.
QString formatValue(const QVariant &value, const QString &format);

bool isDateFormat(const QString &format);

// A value held as a number (not as text that reads as one).
bool isNumericValue(const QVariant &value);

// The number of decimals a number section allows, and how many it always shows.
int formatDecimals(const QString &format);

// Reads a number as the operator types it (numbertext::readNumber): "." as the decimal point,
// commas only where they group by three. Empty text, and a sign or a point alone, is Null (an
// invalid QVariant); text that is not a number ("5,5", "12a") is Null too and sets ok to false.
QVariant parseNumber(const QString &text, bool *ok = nullptr);

} // namespace ui
