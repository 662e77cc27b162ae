/*
 * Builds a step's condition from numbers, dates and texts that may be empty. The number
 * comparisons go through compare, which asks hasValue before it reads numberOf, so an empty field
 * yields Null instead of being compared as 0. The operators join the partial results and of turns
 * the final one into Refuses or Passes. Tests of text and of emptiness give only True or False.
 */
#include "orders/secondary/threevalued.h"

#include "orders/shared/amountrules.h"
#include "orders/shared/orderform.h"

#include <functional>

namespace orderrules::threevalued {

Tri tri(bool value)
{
    return value ? Tri::True : Tri::False;
}

// Both operands are evaluated before the call, unlike with the built-in operator, so the left side
// cannot guard the right. One False decides even beside Null: False && Null is False, True && Null
// is Null.
Tri operator&&(Tri a, Tri b)
{
    if (a == Tri::False || b == Tri::False)
        return Tri::False;
    return a == Tri::True && b == Tri::True ? Tri::True : Tri::Null;
}

Tri operator||(Tri a, Tri b)
{
    if (a == Tri::True || b == Tri::True)
        return Tri::True;
    return a == Tri::False && b == Tri::False ? Tri::False : Tri::Null;
}

Tri operator!(Tri a)
{
    return a == Tri::Null ? Tri::Null : tri(a == Tri::False);
}

Tri compare(const QVariant &value, const std::function<bool(double)> &test)
{
    return hasValue(value) ? tri(test(numberOf(value))) : Tri::Null;
}

Tri eq(const QVariant &value, double n)
{
    return compare(value, [n](double v) { return v == n; });
}
Tri ne(const QVariant &value, double n)
{
    return compare(value, [n](double v) { return v != n; });
}
Tri lt(const QVariant &value, double n)
{
    return compare(value, [n](double v) { return v < n; });
}
Tri le(const QVariant &value, double n)
{
    return compare(value, [n](double v) { return v <= n; });
}
Tri ge(const QVariant &value, double n)
{
    return compare(value, [n](double v) { return v >= n; });
}
Tri ltValue(const QVariant &a, const QVariant &b)
{
    // Without this check numberOf would read an empty b as 0 and a would be compared with that.
    return hasValue(b) ? lt(a, numberOf(b)) : Tri::Null;
}
Tri gtValue(const QVariant &a, const QVariant &b)
{
    return hasValue(b) ? compare(a, [n = numberOf(b)](double v) { return v > n; }) : Tri::Null;
}
Tri neValue(const QVariant &a, const QVariant &b)
{
    return hasValue(b) ? ne(a, numberOf(b)) : Tri::Null;
}
Tri dateBefore(const QDate &a, const QDate &b)
{
    return a.isValid() && b.isValid() ? tri(a < b) : Tri::Null;
}
Tri dateAfter(const QDate &a, const QDate &b)
{
    return dateBefore(b, a);
}
Tri dateDiffers(const QDate &a, const QDate &b)
{
    return a.isValid() && b.isValid() ? tri(a != b) : Tri::Null;
}
Tri empty(const QVariant &value)
{
    return tri(!hasValue(value));
}
Tri empty(const QString &value)
{
    return tri(value.isEmpty());
}
// Empty, or 0 or less.
Tri missing(const QVariant &value)
{
    // Never Null: an empty value gives True || Null, which is True, and 0 gives False || True.
    return empty(value) || le(value, 0);
}
Tri textIs(const QString &value, const char *code)
{
    return tri(is(value, code));
}
Tri textIsNot(const QString &value, const char *code)
{
    return tri(!is(value, code));
}

// A step's condition as its test: only a condition that is true refuses (Null passes).
StepTest of(Tri condition)
{
    return condition == Tri::True ? StepTest::Refuses : StepTest::Passes;
}

} // namespace orderrules::threevalued
