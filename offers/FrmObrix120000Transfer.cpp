// The offer book's transfer of the marked offers: the common checks, the final checks of the
// panel, then one order record per marked offer, sent and answered one after the other. An offer
// the walk or the server refuses stays listed and marked, and the window stays open.

#include "offers/FrmObrix120000.h"

#include "core/marketparameters.h"
#include "core/messaging.h"
#include "core/replyhandling.h"
#include "core/trap.h"
#include "core/vaduru.h"
#include "offers/offertransfer.h"
#include "platform/base/messagebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"

#include <QFrame>
#include <QLineEdit>

using namespace vaduru;

namespace {

QString captionOfField(const QString &field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("codclc"), QStringLiteral("Cliente Casa")},
        {QStringLiteral("codclb"), QStringLiteral("Sector Econ.")},
        {QStringLiteral("comccb"), QString::fromUtf8("Comisión Casa")},
        {QStringLiteral("valnom"), QStringLiteral("Monto")},
        {QStringLiteral("titref"), QString::fromUtf8("Título Referencia")},
        {QStringLiteral("numref"), QStringLiteral("Op. Int")},
    };
    return captions.value(field, QStringLiteral("Cuenta"));
}

} // namespace

void FrmObrix120000::TrasladarMarcadas()
{
    m_transfer();
}

void FrmObrix120000::transferMarkedOffers()
{
    const bool repo = gTipoMercado == QLatin1String("R");
    // A key reaches the command in every state: the rights, the panel and the session first.
    if (gAcceso != QLatin1String("C") || gModulo != QLatin1String("O") || !PctIngreso->isVisibleTo(this) ||
        !PctIngreso->isEnabled() ||
        !sessionRuns(m_level, {gTipoMercado, gModulo, gAcceso, gCasa, gEstadoPrimario, gEstadoSecundario, gParVM}))
        return;
    const auto refuse = [this](const char *message) {
        ui::messageBox(QString::fromUtf8(message), ui::Buttons::Ok);
        Text1->setFocus();
    };
    // The counting walk: how many marks, up to two, and the first marked offer's values.
    MarkedList list;
    int firstRow = -1;
    for (int row = 0; row < GEXConsulta->rowCount() && list.marks < 2; ++row) {
        if (!isMarked(GEXConsulta->value(row, 31)))
            continue;
        if (++list.marks == 1)
            firstRow = row;
    }
    if (gOpeGar == QLatin1String("N"))
        return refuse("Garantía para operar vencida");
    if (list.marks == 0)
        return refuse("No existen ofertas marcadas ...Verifique");
    GEXConsulta->setCurrentRow(firstRow);
    const OfferCells row([this](int number) { return GEXConsulta->value(number); });
    list.first = markedOffer();
    list.term = int(row.number(3));
    list.individualTitle = repo ? int(row.number(4)) : 0;
    if (row.empty(5))
        return refuse("A la oferta le falta código de la emisión a negociar ...Verifique");
    DatabaseOfferBookLookups lookups(connection(), caption());
    switch (lookups.issue(row.text(5), list.issue)) {
    case orderrules::Found::Failed: Text1->setFocus(); return;
    case orderrules::Found::No: return refuse("Emisión no existe o ha vencido ...Verifique");
    case orderrules::Found::Yes: break;
    }
    if (!repo && gTipoMercado != QLatin1String("O"))
        return;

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
    TransferContext context{gTipoMercado, gNegAfp, gParTN, gCasa, gFechaServidor.date(), [](const QString &text) {
                                return ui::messageBox(text, ui::Buttons::YesNo, ui::Icon::Question,
                                                      QStringLiteral("KAV"), 2) == ui::Answer::Yes;
                            }};
    orderrules::DatabaseClientLookups clients = clientLookups();
    const FinalOutcome checked = finalChecks(m_level, panel, list, context, lookups, clients);
    if (checked.title) {
        m_level.F_VENT = checked.title->maturity;
        m_level.TASVIG = checked.title->rate;
        m_level.PERIOD = checked.title->period;
        m_level.DV = checked.title->dv.value_or(0);
    }
    if (checked.refusal) {
        orderrules::answerCheck(this, Text1, orderrules::CheckVerdict::Refused, *checked.refusal);
        return;
    }
    panel.fVent = m_level.F_VENT;
    panel.tasvig = m_level.TASVIG;
    panel.period = m_level.PERIOD;
    panel.dv = m_level.DV;

    TransferList fields;
    fields.codtit = row.text(26);
    fields.cserie = row.text(27);
    fields.tiptit = row.text(15);
    fields.codemi = row.at(repo ? 32 : 36);
    fields.plaord = row.at(3);
    fields.precio = row.at(12);
    fields.tIndv = row.at(repo ? 4 : 40);
    fields.noMul = repo ? QVariant() : row.at(32);
    fields.rentax = repo ? row.text(35) : QString();
    fields.issueYearBasis = list.issue.tipano.toInt();
    TransferRecord record(m_level, panel, fields,
                          {gTipoMercado, gUsuario, gOperador, gAgente, gCasa, gSesion, gFechaServidor.date()});
    if (!record.overlongField().isEmpty()) {
        ui::messageBox(overlongValueText(captionOfField(record.overlongField())), ui::Buttons::Ok);
        return;
    }

    // The send walk, in list order: a sent offer's row goes and the next takes its place.
    GEXConsulta->setAllowRemove(true);
    bool passed = true;
    const int rows = GEXConsulta->rowCount();
    int position = 0;
    for (int visit = 0; visit < rows && position < GEXConsulta->rowCount(); ++visit) {
        if (!isMarked(GEXConsulta->value(position, 31))) {
            ++position;
            continue;
        }
        const auto cell = [&](int column) { return GEXConsulta->value(position, column); };
        const OfferCells offerRow(cell);
        TransferOffer offer{cell(1),           offerRow.date(14),       offerRow.number(28), offerRow.text(30),
                            offerRow.text(18), int(offerRow.number(4)), offerRow.text(34)};
        if (!repo) {
            offer.individual = 0;
            offer.titref.clear();
        }
        int daysToMaturity = checked.daysToMaturity;
        if (repo && m_level.TIPORD == QLatin1String("V") && offer.individual == 1 && !offer.titref.isEmpty()) {
            orderrules::IndividualTitleRow title;
            const orderrules::Found found =
                lookups.individualTitle(m_level.VALORX, fields.issueYearBasis, offer.titref, title);
            if (found == orderrules::Found::Failed) {
                // Reported already: the offer is not sent on a limit that could not be read.
                passed = false;
                ++position;
                continue;
            }
            if (found == orderrules::Found::Yes)
                daysToMaturity = title.days.isNull() ? 0 : title.days.toInt();
        }
        if (const std::optional<QString> refusal = record.walkRefusal(offer, daysToMaturity)) {
            ui::messageBox(*refusal, ui::Buttons::Ok);
            passed = false;
            ++position;
            continue;
        }
        const QString text = record.putOffer(offer);
        const std::optional<qint16> reply =
            callMessaging(caption(), [&] { return enviar_orden(record.record(), gIpServidor, gPuerto1, 1); });
        if (!reply)
            return;
        if (handleReply(*reply, caption(), text, TransferRecord::reference(offer))) {
            GEXConsulta->removeRow(position);
        } else {
            passed = false;
            ++position;
        }
    }
    if (passed)
        close();
}
