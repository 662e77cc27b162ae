// The exchange's auction notifications on the window's own socket (only the configured
// server's datagrams reach here): 27 resets the window, 28 and 29 report what the server
// discarded, 30 to 34 announce the phase of the auction in process.

#include "auctions/FrmObrix230000.h"

#include "core/logging.h"
#include "core/vaduru.h"

#include <algorithm>

using namespace vaduru;
namespace {

constexpr int kReset = 27;
constexpr int kPartitionDiscarded = 28;
constexpr int kBidDiscarded = 29;
constexpr int kFirstPhase = 30;
constexpr int kLastPhase = 34;

bool isDigits(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void FrmObrix230000::socketpuja_DataArrival(const QByteArray &datagram)
{
    const QByteArray text = datagram.trimmed();
    if (text.size() < 2 || !isDigits(text))
        return;
    const int code = text.left(2).toInt();
    if (code == kReset) {
        CancelarConfirmacion();
        FillGrid();
        LimpiarSubasta();
    } else if (code == kPartitionDiscarded || code == kBidDiscarded) {
        showDiscarded(code, text);
    } else if (code >= kFirstPhase && code <= kLastPhase) {
        showPhase(code);
    }
}

void FrmObrix230000::showDiscarded(int code, const QByteArray &datagram)
{
    LimpiarMensaje();
    bool numeric = false;
    const qint64 number = datagram.mid(2).trimmed().toLongLong(&numeric);
    const QString auction = numeric ? QString::number(number) : QString();
    const QString message = (code == kPartitionDiscarded ? QStringLiteral("Particion - Posicion de la subasta No ")
                                                         : QStringLiteral("Puja de la subasta No ")) +
                            auction + QStringLiteral(" descartada por el servidor");
    WriteLogEvento(1450, caption(), message, QStringLiteral("2"));
    logPuja(message);
}

// The phase opens its entry fields only to a house operator who may deal: the datagram goes to
// every terminal of the port, read-only and monitoring users among them.
void FrmObrix230000::showPhase(int code)
{
    CancelarConfirmacion();
    LimpiarSubasta();
    KAV_PUJA = code - kFirstPhase;
    db::Recordset row;
    if (!loadAuctionInProcess(&row))
        return;
    if (gModulo != QLatin1String("O") || gAcceso != QLatin1String("C"))
        return;
    applyOpening(auctionrules::openingOfPhase(KAV_PUJA, [this] { return MenorMinimo(panel.MONNUE, panel.MONMIN); }));
}
