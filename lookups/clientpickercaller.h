#pragma once

// What a window that opens the client-account picker offers it: the picker reads the window's
// side, issue and client blocks and writes the chosen client back into one of them.

#include <QString>
#include <QVariant>

class QWidget;

namespace vaduru {

// The two client blocks of an order window: the seller (or the only side) and the buyer of a
// cross. The offer book detail has the first only.
enum class ClientBlock { Seller, Buyer };

// The parts of a block the picker writes, in the order it writes them.
enum class ClientField { Code, Sector, AccountCode, AccountType, AccountClient, Commission };

class ClientPickerCaller {
public:
    virtual ~ClientPickerCaller() = default;

    // The window's hidden Text1: "0" the seller or single block, "1" the buyer block.
    virtual QString pickerBlock() const = 0;
    virtual void setPickerBlock(const QString &text1) = 0;
    // The client code of the block has been accepted; its validation does not run again.
    virtual bool isClientValidated(ClientBlock block) const = 0;
    virtual void markClientValidated(ClientBlock block) = 0;
    // Writes one part of the block. The sector and the three account parts are locked once
    // written; the code and the commission stay editable.
    virtual void writeClientField(ClientBlock block, ClientField field, const QVariant &value) = 0;
    virtual QString sector(ClientBlock block) const = 0;
    // TIPORD: "C" buy, "V" sell, "*" cross; in the offer book detail the side of the shown offers.
    virtual QString orderSide() const = 0;
    // The issue key (VALORX), its days to maturity (DV) and its year basis (TIPANO); the windows
    // without a term rule answer nothing.
    virtual QString issueKey() const { return {}; }
    virtual int daysToMaturity() const { return 0; }
    virtual int yearBasis() const { return 0; }
};

// What the opening window hands the picker from its own fields.
struct ClientPickerRequest {
    const char *caller = nullptr; // a pickercaller code
    ClientBlock block = ClientBlock::Seller;
    QString tipord;   // the window's TIPORD
    QString codmer;   // the window's CODMER
    QString codccm;   // the window's CODCCM
    QString afpRight; // the primary window's own AFP right; the other windows hand gNegAfp
};

// F9 in a client code field: sets the window's Text1, writes the search context and the caller
// code, and shows the picker modally over the window. The window moves the focus on afterwards.
// Nothing opens while the block's client is marked validated.
void openClientPicker(QWidget &window, ClientPickerCaller &caller, const ClientPickerRequest &request);

// The search context the picker gets from a request: the side, market, house and AFP flag.
void writeClientPickerContext(const ClientPickerRequest &request);

} // namespace vaduru
