#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// The codes the messaging records and calls carry, and the texts of the server's replies.
namespace vaduru {

// The code argument of enviar_datos.
namespace CodigoSesion {
inline constexpr qint32 SignOn = 1;
inline constexpr qint32 SignOff = 5;
inline constexpr qint32 MarketEntry = 30;
inline constexpr qint32 MarketExit = 31;

// The flag that goes with each session code: 1 for sign-on and market entry, 0 for the leaving ones.
constexpr qint32 flagFor(qint32 code)
{
    return code == SignOn || code == MarketEntry ? 1 : 0;
}
} // namespace CodigoSesion

// RegistroOrden codope.
namespace CodigoOperacion {
inline constexpr QStringView NewOrder = u"2";
inline constexpr QStringView DeleteOrder = u"3";
inline constexpr QStringView ModifyOrder = u"4";
inline constexpr QStringView NewCross = u"6";
inline constexpr QStringView DeleteAll = u"8";
inline constexpr QStringView TakeOffer = u"9";
inline constexpr QStringView PrimaryOrder = u"32";
inline constexpr QStringView AuctionOrAgreedOrder = u"33";
inline constexpr QStringView ModifyPrimaryAgreedAuction = u"34";
inline constexpr QStringView RejectAgreed = u"35";
inline constexpr QStringView NewIndividualTitleOrder = u"36";
inline constexpr QStringView ModifyIndividualTitleOrder = u"37";
} // namespace CodigoOperacion

// RegistroSubasta codope.
namespace CodigoSubasta {
inline constexpr QStringView SelectAuction = u"20";
inline constexpr QStringView PartitionAndPosition = u"21";
inline constexpr QStringView Bid = u"22";
} // namespace CodigoSubasta

// RegistroSubasta accion.
namespace AccionSubasta {
inline constexpr QStringView Partition = u"1";
inline constexpr QStringView Bid = u"2";
} // namespace AccionSubasta

// RegistroSenal codope: the only signal there is.
namespace CodigoSenal {
inline constexpr QStringView Refresh = u"28";
} // namespace CodigoSenal

// RegistroOrden condic: who acts.
namespace CondicionOrden {
inline constexpr QStringView Administrator = u"A";
inline constexpr QStringView HouseLevel = u"C";
inline constexpr QStringView MemberLevel = u"M";
inline constexpr QStringView Rejection = u"R";
inline constexpr QStringView PreOfferTransfer = u"P";
inline constexpr QStringView Individual = u"I";
} // namespace CondicionOrden

// The market fields (codmer).
namespace CodigoMercado {
inline constexpr QStringView PrimaryFixedIncome = u"p";
inline constexpr QStringView PrimaryShares = u"1";
inline constexpr QStringView SecondaryFixedIncome = u"s";
inline constexpr QStringView SecondaryShares = u"2";
inline constexpr QStringView RepoFirstSession = u"r";
inline constexpr QStringView RepoSecondSession = u"R";
} // namespace CodigoMercado

// The modality fields (modneg).
namespace ModalidadNegociacion {
inline constexpr QStringView Normal = u"N";
inline constexpr QStringView NormalRemainder = u"n";
inline constexpr QStringView Auction = u"R";
inline constexpr QStringView AuctionRemainder = u"r";
inline constexpr QStringView AgreedPrice = u"P";
inline constexpr QStringView Cross = u"C";
} // namespace ModalidadNegociacion

// The 16-bit result of every messaging call.
namespace CodigoRespuesta {
inline constexpr qint16 NoCommunication = 0;
inline constexpr qint16 Accepted = 1;
inline constexpr qint16 NoConfirmation = 79;
} // namespace CodigoRespuesta

// The text of a server reply code. Codes 31, 34, 36 and 45 take the order reference as given
// (" No " + number + " del " + date, or empty); a code without a text of its own gives
// "Opción Invalida .... Revise la version de su programa.".
QString Manejo_Errores(qint16 code, const QString &reference);

} // namespace vaduru
