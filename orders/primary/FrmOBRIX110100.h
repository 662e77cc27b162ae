#pragma once

#include "lookups/clientpickercaller.h"
#include "lookups/issuereceivers.h"
#include "orders/shared/issuerules.h"
#include "orders/primary/primaryordercheck.h"
#include "orders/shared/sidecontrols.h"
#include "orders/shared/orderlookups.h"
#include "orders/primary/primaryorderrecord.h"
#include "windowbase/orderwindow.h"
#include "windowbase/windownames.h"

#include <QList>
#include <QString>

class QLabel;
class QRadioButton;

namespace ui {
class InputField;
class CheckBox;
class CommandBar;
class CommandItem;
class DateField;
class NumberField;
class TextField;
} // namespace ui

// The order window of the primary market (fixed income "p", shares "1"): sales, auction sales,
// agreed-price sales, crosses, purchases against a chosen offer and modifications. It primes
// itself from the hand-off state by caller code, lays itself out by mode, side and modality,
// and sends the order record to the exchange on accept.
class FrmOBRIX110100 : public vaduru::OrderWindow,
                       public vaduru::IssueReceiver,
                       public orderrules::SideControlsPickerCaller {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::primaryOrder;
    static constexpr const char *kDesignCaption = " KAV - MPrimario -";

    explicit FrmOBRIX110100(QWidget *owner = nullptr);

    void PrepararOrden();
    void ColoresVentana();
    void AceptarOrden();
    void LimpiarOrden();
    void CerrarVentana();

    // The window's rights ("S"/"N"): the signed-on operator's, or the acting user's for an
    // administrator once that user is validated.
    QString mTitex1;
    QString mTitex2;
    QString mNegAfp;
    QString mOpeGar;
    // The event text of the last order sent.
    QString mTextoEvento;

    // The visible controls, by row.
    ui::CheckBox *REMATE = nullptr;
    ui::TextField *CODCCP = nullptr;
    QList<QRadioButton *> OptCVC; // 0 "Venta", 1 "Cruzada"
    QLabel *LblVinetacv = nullptr;
    ui::TextField *CODMIE = nullptr;
    ui::TextField *CODCCM = nullptr;
    ui::TextField *VALORX = nullptr;
    ui::NumberField *PLAORD = nullptr;
    ui::CheckBox *BANDER = nullptr;
    ui::NumberField *PRECIO = nullptr;
    ui::NumberField *VALNOM = nullptr;
    QLabel *VALTRA = nullptr;
    ui::DateField *FECVEN = nullptr;
    QLabel *LblVinetaV = nullptr;
    QLabel *LBLVinetaC = nullptr;
    ui::TextField *CODCLI = nullptr;
    ui::TextField *CODSEC = nullptr;
    ui::TextField *CTACLI = nullptr;
    ui::NumberField *CTACOD = nullptr;
    ui::TextField *CTATCU = nullptr;
    ui::NumberField *COMCCB = nullptr;
    ui::TextField *CODCLC = nullptr;
    ui::TextField *CODSE1 = nullptr;
    ui::TextField *CTACLC = nullptr;
    ui::NumberField *CTACOC = nullptr;
    ui::TextField *CTATCC = nullptr;
    ui::NumberField *COMCCC = nullptr;
    QList<QLabel *> LblEtiqueta; // 0 to 15
    QLabel *Label2 = nullptr;
    ui::CommandBar *SUIComandos = nullptr;

    // The data fields below the visible area.
    ui::TextField *CODMER = nullptr;
    ui::TextField *MODNEG = nullptr;
    ui::TextField *TIPORD = nullptr;
    ui::NumberField *CONAMO = nullptr;
    ui::NumberField *OP_ESP = nullptr;
    ui::NumberField *NUMORD = nullptr;
    ui::TextField *FECORD = nullptr;
    ui::NumberField *PLAORD2 = nullptr;
    ui::NumberField *PRECIO2 = nullptr;
    ui::NumberField *VALNOM2 = nullptr;
    ui::NumberField *MONTO = nullptr;
    ui::TextField *CODMIE2 = nullptr;
    ui::TextField *CODACB = nullptr;
    ui::TextField *CODACB2 = nullptr;
    // The issue's data.
    ui::TextField *CODTIT = nullptr;
    ui::TextField *CSERIE = nullptr;
    ui::TextField *TIPTIT = nullptr;
    ui::TextField *COLOCA = nullptr;
    ui::TextField *CODTVA = nullptr;
    ui::NumberField *CODEMI = nullptr;
    ui::TextField *F_EMIS = nullptr;
    ui::TextField *F_COLO = nullptr;
    ui::TextField *F_VENEMI = nullptr;
    ui::TextField *COLCAS = nullptr;
    ui::NumberField *MONMIN = nullptr;
    ui::NumberField *MULNEG = nullptr;
    ui::NumberField *DISPOB = nullptr;
    ui::NumberField *PRECIB = nullptr;
    ui::TextField *FECVIG = nullptr;
    ui::TextField *T_CERO = nullptr;
    ui::TextField *T_CERO2 = nullptr;
    ui::TextField *TVCERO = nullptr;

    // The field rules that the first activation runs again; each is bound to its field by name
    // (OrderWindow::bindRule), the house's as "CODCCM".
    bool CODMIE_Validate();
    bool VALORX_Validate();
    bool PLAORD_Validate();
    bool PRECIO_Validate();
    bool VALNOM_Validate();
    // A broker house in force.
    bool BuscarCasa(const QString &house);
    bool CODCCP_Validate();
    // F9 in the issue field: the list of listed issues, in the window's market and modality.
    void ListaEmisiones();
    void receiveIssue(const QString &issueKey) override;
    void ListaCasas();
    void ListaUsuarios();
    // The auction box, the sale-or-cross options and the special-operation box.
    void REMATE_Click();
    void OptCVC_Click();
    void BANDER_Click();
    // The whole-order check before the record is built; true lets the order go. A refusal has
    // shown its message and moved the focus; an unchanged modification has closed the window.
    bool orderPassesItsChecks();

    // The client, sector and account rules of the two sides.
    bool CODCLI_Validate();
    bool CODCLC_Validate();
    bool CODSEC_Validate();
    bool CODSE1_Validate();
    bool CTACLI_Validate();
    bool CTACLC_Validate();
    bool CTATCU_Validate();
    bool CTATCC_Validate();
    // An edit of a validated client starts its side afresh.
    void LimpiarCuentaCliente(orderrules::Side side);
    // F9 in a client field: the client-account picker for that side.
    void ListaClientes(orderrules::Side side);
    // F9 in a sector field: the sector list, into the field gCampoSector names.
    void ListaSectores();
    // The client is registered for the order's house; its account is the registered one.
    bool BuscarClienteCasa(const QString &client);
    bool BuscarCuentaCliente(const QString &client, const QString &sector, const QString &accountClient,
                             const QVariant &correlative, const QString &accountType);

    // What the client-account picker reads and writes.
    QString orderSide() const override;

protected:
    void Form_Load() override;
    bool beforeActivationChecks() override;
    QList<vaduru::ActivationCheck> activationChecks() override;

private:
    // The labels of LblEtiqueta the window shows, hides or writes once it is built.
    enum LabelIndex {
        PriceLabel = 3,
        AmountLabel = 4,
        TotalLabel = 5,
        AccountLabel = 8,
        CounterpartLabel = 10,
        SpecialLabel = 12,
        T0Label = 13,
        UserHouseLabel = 15,
    };

    // The window (FrmOBRIX110100.cpp): the modes and rights it is opened with, and its caption.
    bool isOperator() const;
    bool isAdministrator() const;
    QString modality() const;
    QString side() const;
    void appendCaption(const QString &text);
    void setCaption(const char *caption);

    // Layout (FrmOBRIX110100Layout.cpp): the controls at their design places, and the layout
    // after the priming.
    void buildControls();
    void buildRows();
    void buildSides();
    void buildDataFields();
    void buildCommandBar();
    void setTabOrders();
    void layOutOrder();
    void layoutPurchase();
    void layoutAgreedSale();
    void layoutSale();
    void layoutCross();
    void layoutModification();

    // Priming by caller code, and its shared steps (FrmOBRIX110100Priming.cpp).
    void primeBoardNewSale();
    void primeOfferPurchase(bool auction);
    void primeModification();
    void primeAgreedSale();
    void primeAgreedConfirmation();
    void primeAgreedModification();
    void primeCross();
    void ownUserStep();
    void shareStep();
    void totalAmountStep();
    void specialOperationStep();
    void remoteAccountStep(bool bothSides, bool correlativeAsFiveDigits);
    void primeOfferKey();
    void primeSellerSide();
    void primeModifiedOffer();
    void primeOfferOwner();
    void primeRights();
    void showShares(bool shares);

    // Field rules (FrmOBRIX110100Rules.cpp): the form they read, the look-ups on the window's
    // connection, and what their answers write back.
    void connectFieldRules();
    orderrules::OrderForm orderForm() const;
    orderrules::DatabaseOrderLookups lookups();
    void fillIssue(const orderrules::IssueOutcome &outcome);
    void fillNewEntry(const orderrules::IssueOutcome &outcome);
    void writeIssueData(const orderrules::IssueData &issue);
    bool refuse(ui::InputField *field, const orderrules::Refusal &refusal);
    void counterpartyEdited();
    void actingUserEdited();
    void auctionSaleValidity();

    // Sides (FrmOBRIX110100Sides.cpp).
    void connectSideOptions();
    void hideBuyerBlock();

    // Switches (FrmOBRIX110100Switches.cpp).
    void connectSwitches();
    void auctionOn();
    void auctionOff();
    void emptyOrderValues();

    // Client fields of both sides (FrmOBRIX110100Clients.cpp).
    orderrules::SideControls controlsOf(orderrules::Side side) const override;
    QLineEdit *pickerBlockField() const override;
    orderrules::SideContext sideContext(orderrules::Side side) const;
    orderrules::SideFields sideFields(orderrules::Side side) const;
    orderrules::DatabaseClientLookups clientLookups();
    void connectClientRules();
    bool validateClientOf(orderrules::Side side);
    bool validateSectorOf(orderrules::Side side);

    // The whole-order check (FrmOBRIX110100Check.cpp): the form it reads and what it leaves.
    orderrules::PrimaryCheckForm checkForm() const;
    void writeCheckEffects(const orderrules::PrimaryCheckEffects &effects);

    // Accept (FrmOBRIX110100Accept.cpp).
    vaduru::PrimaryOrderFields orderFields() const;
    QWidget *fieldNamed(const QString &name) const;

    // Commands (FrmOBRIX110100Commands.cpp): the keys, and clearing by mode and side.
    void bindKeys();
    void clearIssueBlock();
    void clearSaleOrCross();
    void clearSide(orderrules::Side side);
};
