#pragma once

// The order windows' field builder: how their fields, captions and boxes are made, placed, read
// and coloured, and the number formats they show. The primary, secondary and repo windows build
// their controls with it.

#include "platform/ui/containers.h"
#include "platform/ui/inputfields.h"

#include <QColor>
#include <QString>

#include <optional>

class QLabel;

namespace vaduru::orderfields {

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
// The primary window's term and account show a zero as "0", and its price has no thousands.
inline constexpr NumberFormat kPlainTermFormat{"###0", "###0"};
inline constexpr NumberFormat kPlainAccountFormat{"####0", "####0"};
inline constexpr NumberFormat kPercentPriceFormat{"##0.000000;;0", "##0.######"};

// The two presentations of the validity date: editable, with its calendar, and fixed.
inline constexpr int kEditableDateWidth = 1175;
inline constexpr int kFixedDateWidth = 925;

// The height of a field, in twips, where its window gives none.
inline constexpr int kFieldHeight = 285;

// Where a control stands, in twips.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = kFieldHeight;
};

// How a text field's length limit holds: for every value, or for what the operator types only
// (a longer value the window writes stays whole).
enum class LengthLimit { Every, Typed };

// The lowest and highest value a number field takes.
struct NumberRange {
    double minimum = 0;
    double maximum = 0;
};

int px(int twips);
// A control's name and where it stands.
void place(QWidget *control, const char *name, const Place &where);
template <class Control> Control *placed(QWidget *parent, const char *name, const Place &where)
{
    auto *control = new Control(parent);
    place(control, name, where);
    return control;
}

ui::TextField *textField(QWidget *parent, const char *name, const Place &place, int maxLength = 0,
                         LengthLimit limit = LengthLimit::Every);
ui::NumberField *numberField(QWidget *parent, const char *name, const Place &place, const NumberFormat &format,
                             const std::optional<NumberRange> &range = std::nullopt);
ui::DateField *dateField(QWidget *parent, const char *name, const Place &place);
QLabel *caption(QWidget *parent, const char *name, const QString &value, const Place &place);
ui::CheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const Place &place);
void setNumberFormat(ui::NumberField *field, const NumberFormat &format);
void setWidthTwips(QWidget *field, int widthTwips);

// The holders of a window's data: visible, but below its client area and without a tab stop, so
// the operator never reaches them; each stands to the right of the one before.
class HolderRow {
public:
    HolderRow(QWidget *parent, int topTwips);
    ui::TextField *text(const char *name);
    ui::NumberField *number(const char *name, const NumberFormat &format);
    ui::DateField *date(const char *name);

private:
    template <class Field> Field *held(Field *field);

    QWidget *m_parent;
    int m_top;
    int m_left = 0;
};

QString text(const QLineEdit *field);
std::optional<double> number(const ui::NumberField *field);
// The value as the rules read it: Null when the field is empty.
QVariant valueOf(const ui::NumberField *field);
// A flag field counts as set only when it holds a value equal to 1.
bool isOne(const ui::NumberField *field);
// Shown by the program: the control's own flag, whether or not the window is on screen yet.
bool shown(const QWidget *control);
// A client block's value moving to the other block: the field left holds no value.
void moveNumber(ui::NumberField *from, ui::NumberField *to);
// Where the field left was locked, the lock goes with its value: the receiving field locks and
// the one left opens.
void moveLock(QWidget *from, QWidget *to);
// Text and background colours of a control and of its button face; an invalid colour leaves
// that one as it is.
void setColors(QWidget *control, const QColor &background, const QColor &foreground);
// The window colour alone, or the text colour alone; an invalid colour changes nothing.
void setBackground(QWidget *control, const QColor &color);
void setTextColor(QWidget *control, const QColor &color);
void setUnderlined(QLabel *label, bool underlined);

} // namespace vaduru::orderfields
