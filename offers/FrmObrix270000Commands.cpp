// The agreed-price window's commands: the dispatcher, the new sale, the double click, and the
// hand-offs, withdrawals and rejection of the current row.

#include "offers/FrmObrix270000.h"

#include "offers/agreedpricerules.h"
#include "offers/offercommands.h"
#include "platform/ui/commandbar.h"

using namespace vaduru;
using offeradmin::AdminSession;

// Each command asks the user's rights again, as its item's enabling had them: a key reaches a
// hidden item, and the main window's switching of the items may lag the session. Without the
// right nothing happens, as with a disabled item; the session is each command's own check.
void FrmObrix270000::SUIComandos_ItemClick(ui::CommandItem *item)
{
    using namespace agreedprice;
    const auto command = Command(item->value());
    if (command == Close) {
        close();
        return;
    }
    if (command < NewSale || command > Reject || !mayRun(command, AdminSession::current()))
        return;
    if (command == NewSale) {
        newSale();
        return;
    }
    if (!hasCurrentRow())
        return;
    switch (command) {
    case Modify: ModificarPrecioConvenido(); return;
    case DeleteOne: EliminarOferta(); return;
    case DeleteAll: EliminarTodas(); return;
    case Confirm: ConfirmarPrecioConvenido(); return;
    case Reject: RechazarOferta(); return;
    default: return;
    }
}

void FrmObrix270000::newSale()
{
    offeradmin::openHandOff(agreedprice::newSale(AdminSession::current()), this);
}

// The confirmation, for a house operator who may deal while the window's market session is in
// process; the items' enabled state is not asked.
void FrmObrix270000::GEXConsulta_DblClick()
{
    const AdminSession session = AdminSession::current();
    const bool open = (session.agreedMarket == QLatin1String("s") && session.secondaryState == QLatin1String("A")) ||
                      (session.agreedMarket == QLatin1String("p") && session.primaryState == QLatin1String("A"));
    if (hasCurrentRow() && open && session.modulo == QLatin1String("O") && session.marketFamily == QLatin1String("O") &&
        session.acceso == QLatin1String("C"))
        ConfirmarPrecioConvenido();
}

void FrmObrix270000::ModificarPrecioConvenido()
{
    offeradmin::openHandOff(
        agreedprice::ModificarPrecioConvenido(offeradmin::currentOffer(*GEXConsulta), AdminSession::current()), this);
}

void FrmObrix270000::ConfirmarPrecioConvenido()
{
    offeradmin::openHandOff(
        agreedprice::ConfirmarPrecioConvenido(offeradmin::currentOffer(*GEXConsulta), AdminSession::current()), this);
}

void FrmObrix270000::EliminarOferta()
{
    const offeradmin::OfferRow row = offeradmin::currentOffer(*GEXConsulta);
    const AdminSession session = AdminSession::current();
    if (offeradmin::goesOn(agreedprice::deleteOneCheck(row, session)))
        offeradmin::sendWithdrawal(agreedprice::EliminarOferta(row, session), caption());
}

void FrmObrix270000::EliminarTodas()
{
    const offeradmin::OfferRow row = offeradmin::currentOffer(*GEXConsulta);
    const AdminSession session = AdminSession::current();
    if (offeradmin::goesOn(agreedprice::deleteAllCheck(row, session)))
        offeradmin::sendWithdrawal(agreedprice::EliminarTodas(session), caption());
}

void FrmObrix270000::RechazarOferta()
{
    const offeradmin::OfferRow row = offeradmin::currentOffer(*GEXConsulta);
    const AdminSession session = AdminSession::current();
    if (offeradmin::goesOn(agreedprice::rejectCheck(row, session)))
        offeradmin::sendWithdrawal(agreedprice::RechazarOferta(row, session), caption());
}
