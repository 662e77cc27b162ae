/*
 * Builds the labels and number fields of a client's commissions, one row per market with a buy and
 * a sell column. The fields are created first, in index order, and then placed and captioned
 * through each market's buy and sell index, so the returned list can be addressed with the same
 * indexes as a Commissions value.
 */
#include "clients/clientwidgets.h"

#include "clients/clientdata.h"
#include "platform/ui/conversions.h"
#include "platform/ui/inputfields.h"
#include "windowbase/widgethelpers.h"

namespace vaduru::clients {

namespace {

// All measures are twips and pass through px() when used. The buy column ends at 2300 + 1300 =
// 3600, which leaves 100 before the sell column at 3700; rows 360 apart with fields 315 high leave
// 45 between them.
constexpr int kFieldHeight = 315;
constexpr int kRowHeight = 360;
constexpr int kBuyColumn = 2300;
constexpr int kSellColumn = 3700;
constexpr int kFieldWidth = 1300;

} // namespace

QList<ui::NumberField *> createCommissionFields(QWidget *parent, int left, int top, bool editable)
{
    using ui::px;
    ui::namedLabel(parent, "lblComisiones", QString::fromUtf8("Comisiones:"))
        ->setGeometry(px(left), px(top), px(1500), px(285));
    ui::namedLabel(parent, "lblCompra", QStringLiteral("Compra"))
        ->setGeometry(px(left + kBuyColumn), px(top), px(kFieldWidth), px(285));
    ui::namedLabel(parent, "lblVenta", QStringLiteral("Venta"))
        ->setGeometry(px(left + kSellColumn), px(top), px(kFieldWidth), px(285));
    QList<ui::NumberField *> fields;
    // The object names carry the field index, not the place on the screen, which is set further
    // down by market.
    for (int index = 0; index < kCommissionFields; ++index) {
        auto *field = new ui::NumberField(parent);
        field->setObjectName(QStringLiteral("TDBComi_%1").arg(index));
        field->setDisplayFormat(QStringLiteral("###0.000000"));
        field->setEditFormat(editable ? QStringLiteral("###0.######") : QStringLiteral("###0.000000"));
        field->setReadOnly(!editable);
        if (editable) {
            // A commission is no negative and no larger than four whole digits; what the
            // operator types beyond that is refused at once, naming the commission.
            field->setMinValue(0);
            field->setMaxValue(9999.999999);
            // The save writes what the field shows: an emptied commission is 0, and shows so.
            field->setCheck([field] {
                if (field->isNull())
                    field->setValue(0);
                return true;
            });
        }
        // Set after the formats and limits, so that a field starts at 0 and not as null.
        field->setValue(0);
        fields << field;
    }
    int row = 0;
    for (const CommissionMarket &market : commissionMarkets()) {
        // The first row lies 300 below the heads: with top at 1800 the rows start at 2100, 2460,
        // 2820 and so on.
        const int y = top + 300 + row++ * kRowHeight;
        auto *label = ui::namedLabel(parent, "lblMercado", QString::fromUtf8(market.label));
        // Replaces the shared name given a line earlier, so that each market's label can be found
        // by its code.
        label->setObjectName(QStringLiteral("lblMercado_%1").arg(QLatin1String(market.code)));
        label->setGeometry(px(left), px(y), px(kBuyColumn - 100), px(kFieldHeight));
        fields[market.buyIndex]->setCaption(QStringLiteral("Comisión Compra ") + QString::fromUtf8(market.label));
        fields[market.sellIndex]->setCaption(QStringLiteral("Comisión Venta ") + QString::fromUtf8(market.label));
        fields[market.buyIndex]->setGeometry(px(left + kBuyColumn), px(y), px(kFieldWidth), px(kFieldHeight));
        fields[market.sellIndex]->setGeometry(px(left + kSellColumn), px(y), px(kFieldWidth), px(kFieldHeight));
    }
    return fields;
}

} // namespace vaduru::clients
