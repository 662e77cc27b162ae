// The offer book's transfer of the marked offers: the window's gate (the rights, the panel, the
// session) and its side of the transfer, which walks the list, checks and sends.

#include "offers/FrmObrix120000.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "offers/offertransfer.h"
#include "platform/base/messagebox.h"
#include "platform/ui/inputfields.h"

#include <QFrame>
#include <QLineEdit>

using namespace vaduru;

void FrmObrix120000::TrasladarMarcadas()
{
    runStep(QString::fromLatin1(kTransferStep), [this] {
        transferMarkedOffers();
        return true;
    });
}

void FrmObrix120000::transferMarkedOffers()
{
    // A key reaches the command in every state: the rights, the panel and the session first.
    if (gAcceso != QLatin1String("C") || gModulo != QLatin1String("O") || !PctIngreso->isVisibleTo(this) ||
        !PctIngreso->isEnabled() || !sessionRuns(m_level, OfferBookSession::current()))
        return;
    const TransferWindow window{.window = this,
                                .focusSink = Text1,
                                .list = GEXConsulta,
                                .caption = caption(),
                                .markedOffer = [this] { return markedOffer(); },
                                .panel = [this] { return transferPanel(); },
                                .session = &TransferSession::current};
    TransferContext context{gTipoMercado, gNegAfp, gParTN, gCasa, gFechaServidor.date(), [](const QString &text) {
                                return ui::messageBox(text, ui::Buttons::YesNo, ui::Icon::Question,
                                                      QStringLiteral("KAV"), 2) == ui::Answer::Yes;
                            }};
    DatabaseOfferBookLookups lookups(connection(), caption());
    orderrules::DatabaseClientLookups clients = clientLookups();
    if (vaduru::transferMarkedOffers(window, m_level, context, lookupsOr<OfferBookLookups>(lookups),
                                     lookupsOr<orderrules::ClientLookups>(clients)))
        close();
}

TransferPanel FrmObrix120000::transferPanel() const
{
    TransferPanel panel;
    panel.valnom = VALNOM->value();
    panel.numref = NUMREF->value();
    panel.numtit = NUMTIT->text();
    panel.codcli = CODCLI->text();
    panel.codsec = CODSEC->text();
    panel.ctacli = CTACLI->text();
    panel.ctacod = CTACOD->value();
    panel.ctatcu = CTATCU->text();
    panel.comccb = COMCCB->value();
    return panel;
}
