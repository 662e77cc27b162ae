#pragma once

// The client-account picker in place of the real one, for the order windows' tests: it notes the
// context it was opened with and the block the window named, and chooses client 010002 (portfolio
// account 01-2-02) for that block.

#include "core/vaduru.h"
#include "lookups/clientpickercaller.h"

#include <QDialog>
#include <QTimer>

namespace testing {

class ChoosingClientPicker : public QDialog {
public:
    explicit ChoosingClientPicker(QWidget *owner)
        : QDialog(owner)
    {
        using namespace vaduru;
        seen = ContextoBusqueda.TIPORD + ContextoBusqueda.CODMER + ContextoBusqueda.CODCCM + ContextoBusqueda.CAOPAF +
               u' ' + gCodigoLlamador;
        QTimer::singleShot(0, this, [this] {
            if (auto *caller = dynamic_cast<ClientPickerCaller *>(parentWidget())) {
                block = caller->pickerBlock();
                const ClientBlock chosen = block == QLatin1String("1") ? ClientBlock::Buyer : ClientBlock::Seller;
                caller->writeClientField(chosen, ClientField::Code, QStringLiteral("010002"));
                caller->writeClientField(chosen, ClientField::Sector, QStringLiteral("02"));
                caller->writeClientField(chosen, ClientField::AccountCode, 2);
                caller->writeClientField(chosen, ClientField::AccountType, QStringLiteral("02"));
                caller->writeClientField(chosen, ClientField::AccountClient, QStringLiteral("01"));
                caller->markClientValidated(chosen);
            }
            accept();
        });
    }
    static inline QString seen;  // market context and caller code
    static inline QString block; // the window's Text1
};

} // namespace testing
