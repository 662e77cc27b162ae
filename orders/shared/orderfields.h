#pragma once

// What the secondary order window's files share: how its fields are made, read and
// coloured, and their number formats.

#include "platform/ui/inputfields.h"

#include <QColor>
#include <QString>

#include <optional>

namespace vaduru::secondary {

struct NumberFormat {
    const char *display;
    const char *edit;
};

inline constexpr NumberFormat kTermFormat{"###0;;0", "###0"};
inline constexpr NumberFormat kPriceFormat{"###,##0.000000;;0", "###,##0.######"};
inline constexpr NumberFormat kAmountFormat{"###,###,##0.00;;0", "###,###,##0.##"};
inline constexpr NumberFormat kSharesFormat{"###,###,##0;;0", "###,###,##0"};
inline constexpr NumberFormat kAccountFormat{"####0;;0", "####0"};
inline constexpr NumberFormat kCommissionFormat{"#,##0.000000;;0", "#,##0.######"};
inline constexpr NumberFormat kMinimumFormat{"########0.000000;;0", "########0.000000"};
inline constexpr NumberFormat kMultipleFormat{"###,###,##0.000000;;0", "###,###,##0.000000"};
inline constexpr NumberFormat kOrderNumberFormat{"#####0;;Null", "#####0"};
inline constexpr NumberFormat kReferenceFormat{"#########0;;0", "#########0"};
inline constexpr NumberFormat kPeriodFormat{"#0;;0", "#0"};
inline constexpr NumberFormat kFlagFormat{"0;;0", ""};

// The two presentations of the validity date: editable, with its calendar, and fixed.
inline constexpr int kEditableDateWidth = 1175;
inline constexpr int kFixedDateWidth = 925;

// Where a field stands, in twips; its height is the window's field height.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
};

ui::TextField *textField(QWidget *parent, const char *name, const Place &place, int maxLength = 0);
ui::NumberField *numberField(QWidget *parent, const char *name, const Place &place, const NumberFormat &format);
ui::DateField *dateField(QWidget *parent, const char *name, const Place &place);
void setNumberFormat(ui::NumberField *field, const NumberFormat &format);
void setWidthTwips(QWidget *field, int widthTwips);

QString text(const QLineEdit *field);
std::optional<double> number(const ui::NumberField *field);
// The value as the rules read it: Null when the field is empty.
QVariant valueOf(const ui::NumberField *field);
// A flag field counts as set only when it holds a value equal to 1.
bool isOne(const ui::NumberField *field);
// A client block's value moving to the other block: the field left holds no value.
void moveNumber(ui::NumberField *from, ui::NumberField *to);
// Where the field left was locked, the lock goes with its value: the receiving field locks and
// the one left opens.
void moveLock(QWidget *from, QWidget *to);
// Text and background colours of a control; an invalid colour leaves that one as it is.
void setColors(QWidget *control, const QColor &background, const QColor &foreground);

} // namespace vaduru::secondary
