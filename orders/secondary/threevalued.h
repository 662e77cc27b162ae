#pragma once

// The conditions of the secondary order window's whole-order check, in SQL's three values: a
// comparison with an empty number or date is Null, and a step refuses only when its whole
// condition is True.

#include "orders/shared/ordercheck.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace orderrules::threevalued {

enum class Tri { False, True, Null };

Tri tri(bool value);
Tri operator&&(Tri a, Tri b);
Tri operator||(Tri a, Tri b);
Tri operator!(Tri a);

// The comparisons: Null where a side is empty.
Tri compare(const QVariant &value, const std::function<bool(double)> &test);
Tri eq(const QVariant &value, double n);
Tri ne(const QVariant &value, double n);
Tri lt(const QVariant &value, double n);
Tri le(const QVariant &value, double n);
Tri ge(const QVariant &value, double n);
Tri ltValue(const QVariant &a, const QVariant &b);
Tri gtValue(const QVariant &a, const QVariant &b);
Tri neValue(const QVariant &a, const QVariant &b);
Tri dateBefore(const QDate &a, const QDate &b);
Tri dateAfter(const QDate &a, const QDate &b);
Tri dateDiffers(const QDate &a, const QDate &b);
Tri empty(const QVariant &value);
Tri empty(const QString &value);
// Empty, or 0 or less.
Tri missing(const QVariant &value);
Tri textIs(const QString &value, const char *code);
Tri textIsNot(const QString &value, const char *code);

// A step's condition as its test: only a condition that is true refuses (Null passes).
StepTest of(Tri condition);

} // namespace orderrules::threevalued
