#pragma once

#include "auctions/auctionrules.h"
#include "windowbase/windowbase.h"
#include "windowbase/windownames.h"

#include <QDate>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;

namespace db {
class Recordset;
}

namespace ui {
class FocusGuard;
class Grid;
class GridRow;
class NumberField;
} // namespace ui

namespace vaduru {

class NotificationListener;

namespace auctionselection {
struct Selection;
struct Selector;
} // namespace auctionselection

// The hidden box that takes the focus when the window becomes active and hands it on to the
// entry field of the phase, when one is open.
class AuctionFocusSink : public QLineEdit {
    Q_OBJECT
public:
    AuctionFocusSink(QWidget *parent, std::function<QWidget *()> openEntryField);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    std::function<QWidget *()> m_openEntryField;
};

} // namespace vaduru

// The auctions of the market family the user works in: the list, from which a house selects an
// auction for partition or bid, the one auction the exchange works now with the entry fields its
// phase opens, and a message line for every refusal and server answer. It hears the exchange's
// auction notifications on a socket of its own.
class FrmObrix230000 : public vaduru::WindowBase<QWidget> {
    Q_OBJECT
public:
    static constexpr const char *kName = vaduru::names::auctions;
    static constexpr const char *kCaption = "KAV - Subastas - Particiones - Pujas";

    explicit FrmObrix230000(QWidget *parent = nullptr);
    ~FrmObrix230000() override;

    // Reloads the list.
    void FillGrid();
    // Reloads the list and the panel, and opens the entry fields the auction in process allows.
    void ActualizarPuja();
    // One line in the message line, stamped with the server's date and time.
    void logPuja(const QString &text);

    void LimpiarSubasta();
    void LimpiarMensaje();
    // Ends a pending confirmation with No and the phase with it.
    void CancelarConfirmacion();
    bool HayParticion(qint64 numsub, const QDate &fecsub, const QString &house);
    bool MenorMinimo(double value, double minimum) const;

    // One datagram of the auction socket, from its sender.
    void socketpuja_DataArrival(const QByteArray &datagram);

    // The partition value and initial position, and the bid, to the exchange.
    void EnviarPostura();
    void EnviarPuja();
    // Checks the bid, shows its new position, asks when it moves far and sends it; a refusal
    // sets cancel.
    void ValidarPuja(bool &cancel);

    int KAV_PUJA = 0;
    vaduru::AuctionInProcess panel;
    QString EstadoFilaActual;
    bool MarcaAceptada = false;

    ui::Grid *GEXConsulta = nullptr;
    QWidget *PctParticion = nullptr;
    QFrame *FrameSubasta = nullptr;
    QFrame *FramePosturas = nullptr;
    QFrame *FrameMensaje = nullptr;
    QPlainTextEdit *TDBMensaje = nullptr;
    ui::NumberField *MONPAR = nullptr;
    ui::NumberField *POSAPE = nullptr;
    ui::NumberField *POSPUJ = nullptr;
    ui::NumberField *POSNUE = nullptr;
    vaduru::AuctionFocusSink *Text1 = nullptr;
    QList<QLabel *> LblEtiqueta;
    QLabel *CODME2 = nullptr, *MODNE2 = nullptr, *TN_SU2 = nullptr, *CONAM2 = nullptr, *NUMSU2 = nullptr;
    QLabel *VALORX = nullptr, *PLAORD = nullptr, *PLALIQ = nullptr, *PROPIE = nullptr, *VALNO2 = nullptr;
    QLabel *RENPR2 = nullptr, *MONAC2 = nullptr, *MULNE2 = nullptr, *MONNU2 = nullptr, *MONMI2 = nullptr;
    QLabel *MONPA2 = nullptr, *POSAP2 = nullptr, *POSPU2 = nullptr, *CODMIA = nullptr, *CODMIP = nullptr;
    QLabel *PHACI2 = nullptr;
    vaduru::NotificationListener *socketpuja = nullptr;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool ManejoTeclas(int keyCode, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    QLabel *addLabel(QWidget *parent, const char *name, int left, int top, int width);
    void placeBesideTheMarketWindows();
    void presentByMarketAndUser();
    void CargarEstilos();
    void FormatoGrid();
    QString caption() const { return windowTitle(); }

    bool SelectSubastas(db::Recordset &rows);
    bool SelectEstadoSubasta(db::Recordset &rows);
    std::optional<vaduru::auctionrules::IssueOfRow> SelectTituloEsp(const QString &codtit, const QString &cserie);
    // The auction in process, read and filled into the panel; false without a valid one.
    bool loadAuctionInProcess(db::Recordset *row);
    void fillPanel(const db::Recordset &row);
    void applyOpening(const vaduru::auctionrules::Opening &opening);
    void setEntryField(ui::NumberField *field, bool open);
    // The first entry field the phase opened, or null.
    QWidget *openEntryField() const;
    void showPhase(int code);
    void showDiscarded(int code, const QByteArray &datagram);

    void GEXConsulta_BeforeUpdate(int column, bool *cancel);
    void GEXConsulta_AfterUpdate(int column);
    std::optional<vaduru::auctionrules::Mark> markOfColumn(int column) const;
    vaduru::auctionrules::MarkRow markRowOfCurrent() const;
    void sendSelection(vaduru::auctionrules::Mark mark);
    // Sends one auction record and logs the reply; nullopt when the call itself failed.
    std::optional<qint16> sendAuctionRecord(const vaduru::auctionselection::Selection &selection);
    // A reply other than 1 in the message line.
    void showServerRefusal(std::optional<qint16> reply);
    vaduru::auctionselection::Selector sender() const;
    static bool mayDeal();

    // The entry of partition values, initial positions and bids.
    void connectEntryFields();
    bool MONPAR_Validate();
    bool POSAPE_Validate();
    bool POSPUJ_Validate();
    void POSAPE_KeyDown(int keyCode);
    void POSPUJ_KeyDown(int keyCode);
    void enterPosture();
    void quickBid();
    // Asks about a large move: Yes sends and logs "Aceptó ", any other answer runs refused and
    // logs "Rechazó "; a question a notification ended does nothing more.
    void askBeforeSending(double move, const QString &logText, void (FrmObrix230000::*send)(),
                          const std::function<void()> &refused);
    void backTo(ui::NumberField *field);
    // A field rule's answer: true when it passes; a refusal goes to the message line and the log,
    // and empties the field where the rule says so.
    bool refuseField(ui::NumberField *field, const std::optional<vaduru::Refusal> &refusal);
    vaduru::auctionrules::MarkUser enablements() const;
    vaduru::auctionrules::IssueLookup issueLookup();
    // A keystroke an entry field could not take (past its largest value or its decimals) is said
    // at once in the message line, and its field is refused, emptied, rather than sent as the
    // part it kept, until the operator edits it again.
    void watchRefusedKeystrokes(ui::NumberField *field);
    std::optional<vaduru::Refusal> refusedKeystroke(ui::NumberField *field) const;

    ui::FocusGuard *m_focusGuard = nullptr;
    // The bid last sent, until the panel reloads: leaving its field does not send it again.
    std::optional<double> m_sentBid;
    // The entry fields that refused a keystroke since they last changed, with what they say then.
    QHash<ui::NumberField *, QString> m_refusedKeystroke;
    int m_lastEntryKey = 0; // the key code last pressed in an entry field
};
