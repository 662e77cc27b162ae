#pragma once

// The block of ten commission fields with their captions, which the client administration screen
// and the client detail dialog both show.

#include <QList>

class QWidget;

namespace ui {
class NumberField;
}

namespace vaduru::clients {

// The caption "Comisiones:", the column heads "Compra" and "Venta", and per market its row label
// with its buy and sell fields (TDBComi_0 to TDBComi_9, "###0.000000", each 0), from the top left
// corner given in twips. Editable fields take 0 to 9999.999999, and an emptied one shows 0.
QList<ui::NumberField *> createCommissionFields(QWidget *parent, int leftTwips, int topTwips, bool editable);

} // namespace vaduru::clients
