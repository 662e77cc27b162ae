#pragma once

#include "lookups/clientpickercaller.h"
#include "lookups/issuereceivers.h"
#include "orders/shared/orderlookups.h"
#include "orders/secondary/secondaryordercheck.h"
#include "orders/secondary/secondaryrules.h"
#include "orders/shared/sidecontrols.h"
#include "windowbase/orderwindow.h"
#include "windowbase/windownames.h"

#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {
class CheckBox;
class CommandBar;
class DateField;
class InputField;
class NumberField;
class TextField;
} // namespace ui

namespace vaduru {
struct SecondaryOrderFields;
}

// The order window of the secondary market: a new sell, buy or cross order, a buy or sell
// against an offer chosen on the board or offered to the house, or the modification of an order.
// It primes itself from the hand-off state by caller code, lays itself out by mode, re-checks the
// primed values on its first activation, and sends the order record with one enviar_orden.
class FrmOBRIX110200 : public vaduru::OrderWindow,
                       public vaduru::IssueReceiver,
                       public vaduru::IndividualTitleReceiver,
                       public orderrules::SideControlsPickerCaller,
                       public orderrules::SecondaryIssueReads {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::secondaryOrder;
    static constexpr const char *kCaption = "KAV - MSecundario -";

    explicit FrmOBRIX110200(QWidget *owner = nullptr);

    // The commands of the window.
    void AceptarOrden();
    void LimpiarOrden();
    void CerrarVentana();

    // The switches.
    void OptCVC_Click();
    void REMATE_Click();
    void BANDER_Click(int index);

    // The rules of the fields; each returns false when it refuses the value (its message shown).
    bool VALORX_Validate();
    bool NUMTIT_Validate();
    bool PLAORD_Validate();
    bool FECVEN_Validate();
    bool PRECIO_Validate();
    bool VALNOM_Validate();
    bool CODCCP_Validate();
    void ListaEmisiones();
    void ListaCasas();
    void cmdDetalle_Click();
    // The issue read again by the check of the whole order (FrmOBRIX110200Check.cpp), into the
    // issue block with T_INDV2, the band PRCMIN and PRCMAX, and the multiple MULNEG and minimum
    // MONMIN for the individual-title flag given.
    orderrules::Found CargarDatosEmision(const QString &key, orderrules::SecondaryIssue &issue) override;
    orderrules::Found BuscarBandaPrecios(const QString &key, double &lower, double &upper) override;
    orderrules::Found BuscarMultiplo(const QString &key, const QVariant &individualTitle, QVariant &multiple,
                                     QVariant &minimum) override;

    void receiveIssue(const QString &issueKey) override;
    void receiveIndividualTitle(const vaduru::IndividualTitle &title) override;

    // The client, sector and account rules of the two sides (FrmOBRIX110200Clients.cpp).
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

    // What the client-account picker reads and writes.
    QString orderSide() const override;

    // The whole-order check before the record is built (FrmOBRIX110200Check.cpp); true lets the
    // order go. A refusal has shown its message and moved the focus; an unchanged modification
    // by its owner has closed the window.
    bool orderPassesItsChecks();

    // Whether the first activation is re-running the rules on the primed values (ValidandoActivacion).
    bool ValidandoActivacion() const { return revalidating(); }

    // The values the record is made of, read from the fields.
    vaduru::SecondaryOrderFields orderFields() const;

    // Controls, in tab order; the holders out of view follow.
    ui::TextField *CODCCP = nullptr;
    QList<QRadioButton *> OptCVC; // 0 "Venta", 1 "Cruzada", 2 "Compra"
    ui::TextField *VALORX = nullptr;
    ui::TextField *NUMTIT = nullptr;
    ui::NumberField *PLAORD = nullptr;
    ui::NumberField *PRECIO = nullptr;
    ui::NumberField *NUMREF = nullptr;
    ui::NumberField *VALNOM = nullptr;
    ui::DateField *FECVEN = nullptr;
    ui::CheckBox *REMATE = nullptr;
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
    QList<ui::CheckBox *> BANDER; // 0 all-or-nothing or special, 1 buy side's all-or-nothing, 2 international
    ui::DateField *F_VENT = nullptr;
    ui::TextField *CODMER = nullptr;
    ui::TextField *MODNEG = nullptr;
    ui::TextField *TIPORD = nullptr;
    ui::TextField *CODTIT = nullptr;
    ui::TextField *CSERIE = nullptr;
    ui::TextField *TIPTIT = nullptr;
    ui::TextField *COLOCA = nullptr;
    ui::TextField *CODTVA = nullptr;
    ui::NumberField *MONMIN = nullptr;
    ui::NumberField *MULNEG = nullptr;
    ui::TextField *CODCCM = nullptr;
    ui::NumberField *OP_ESP = nullptr;
    ui::NumberField *PRECIO2 = nullptr;
    ui::TextField *CODMIE = nullptr;
    ui::DateField *FECORD = nullptr;
    ui::NumberField *PRCMIN = nullptr;
    ui::NumberField *PRCMAX = nullptr;
    ui::NumberField *TN_ORD = nullptr;
    ui::NumberField *OP_INT = nullptr;
    ui::NumberField *NUMORD = nullptr;
    ui::DateField *F_VENEMI = nullptr;
    ui::TextField *CODACB = nullptr;
    QPushButton *cmdDetalle = nullptr;
    ui::NumberField *TN_ORC = nullptr;
    ui::NumberField *TASVIG = nullptr;
    ui::TextField *PERIOD = nullptr;
    ui::NumberField *T_INDV = nullptr;
    ui::TextField *TIPTAS = nullptr;
    ui::NumberField *CODEMI = nullptr;
    ui::NumberField *NO_MUL = nullptr;
    ui::TextField *CodErrDetalle = nullptr;
    ui::NumberField *PERAMO = nullptr;
    ui::NumberField *PLAORD2 = nullptr;
    ui::NumberField *VALNOM2 = nullptr;
    ui::DateField *F_EMIS = nullptr;
    ui::NumberField *T_INDV2 = nullptr;
    ui::NumberField *TN_IND = nullptr;
    ui::CommandBar *SUIComandos = nullptr;

    QList<QLabel *> LblEtiqueta; // 0 to 16
    QLabel *LblVinetacv = nullptr;
    QLabel *LblVinetaV = nullptr;
    QLabel *LBLVinetaC = nullptr;
    QLabel *VALTRA = nullptr;
    QLabel *Label2 = nullptr;

    // The event text of the last accept.
    QString TextoEvento;

protected:
    void Form_Load() override;
    QList<vaduru::ActivationCheck> activationChecks() override;
    void afterActivationChecks() override;

private:
    // The side options, by their index in OptCVC.
    enum SideOption { Sale = 0, Cross = 1, Buy = 2 };

    // The window (FrmOBRIX110200.cpp): its caption.
    void appendCaption(const char *text);
    void setCaption(const char *text);

    // Layout (FrmOBRIX110200Layout.cpp): the controls at their design places, the colours, and
    // the layout by mode once the window is primed.
    void buildControls();
    void buildLabels();
    void buildSwitches();
    void buildEntryFields();
    void buildClientBlocks();
    void buildHolders();
    void buildCommandBar();
    QList<QWidget *> buyerBlock() const;
    void ColoresOrden();
    void layoutByMode();
    void layoutModification();
    void layoutBuyAgainstOffer();
    void layoutSell();
    void layoutCross();
    void setEntryFourEnabled(bool enabled);
    void hideSideOptions();
    void showSideLabel(const QString &caption);
    void fixValidityDate();
    void setValidityEditable();

    // Priming by caller code, from its building blocks (FrmOBRIX110200Priming.cpp).
    void CargarOpcion();
    void primeSession();
    void primeHouse();
    void primeSessionWithHouse();
    void primeChosenOffer();
    void primeZero();
    void primeShares();
    void primeOffer();
    void primeTotal();
    void primeFlags();
    void primeTitle();
    void primeSpecial();
    void primeInternational();
    void primeRemote();
    void primeModification();
    void primeBoardNewOrder();
    void primeBoardOffer();
    void primeBoardAuctionOffer();
    void primeOrderModification();
    void primeAgreedSale();
    void primeAgreedMatch();
    void primeAgreedModification();
    void primeMenuCross();

    // Field rules (FrmOBRIX110200Rules.cpp).
    // The rules' look-ups on the window's connection, for one rule's run.
    struct RuleLookups {
        explicit RuleLookups(FrmOBRIX110200 &window)
            : shared(window.connection(), window.windowTitle())
            , lookups{window.connection(), window.lookupsOr<orderrules::OrderLookups>(shared), window.windowTitle()}
        {
        }
        orderrules::DatabaseOrderLookups shared;
        orderrules::SecondaryLookups lookups;
    };
    void connectFieldRules();
    orderrules::SecondaryForm secondaryForm() const;
    bool refuse(ui::InputField *field, const orderrules::Refusal &refusal);
    void fillIssueBlock(const orderrules::SecondaryIssue &issue);
    void setUpNewEntryIssue(const orderrules::SecondaryIssueOutcome &outcome);
    void closeTitleBlock();
    void termEdited();
    void counterpartyEdited();

    // Sides (FrmOBRIX110200Sides.cpp).
    int selectedSide() const;
    void sideChangedInAuction(int selected);
    void sideChangedInNormal(int selected);
    void toSaleNormal();
    void toCrossNormal();
    void toBuyNormal();
    void resetBuyerBlock();
    void resetBothBlocks();
    orderrules::BlockMove blockMove(bool backIntoFirstBlock) const;
    void moveIntoBuyerBlock();
    void moveBackFromBuyerBlock();
    void leaveCross(bool toSale);
    void showBuyerBlock(bool visible);

    // Switches (FrmOBRIX110200Switches.cpp).
    void auctionChecked();
    void auctionCleared();

    // Client fields (FrmOBRIX110200Clients.cpp).
    orderrules::SideControls controlsOf(orderrules::Side side) const override;
    QLineEdit *pickerBlockField() const override;
    orderrules::SideContext sideContext(orderrules::Side side) const;
    orderrules::DatabaseClientLookups clientLookups();
    void connectClientRules();

    // The whole-order check (FrmOBRIX110200Check.cpp).
    orderrules::SecondaryCheckForm checkForm() const;
    void writeCheckEffects(const orderrules::SecondaryCheckEffects &effects);

    // Commands (FrmOBRIX110200Commands.cpp): the keys, and clearing by mode.
    void bindKeys();
    void clearIssueBlock();
    bool clearByModality();
    void clearNormalModality();
    void clearBuyerSide();
    void clearSellerSide();
    void clearSide(orderrules::Side side);
    void showTotalAmount();
    void focusIssueOrSink();
    void setFixedIncomeLayout();

    bool m_refocus = false;
};
