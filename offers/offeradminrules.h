#pragma once

// The rules of the offer administration: which commands the session may run, the refusals of a
// modification and of the withdrawals, the withdrawal records with their texts, and the copy of
// an offer into the hand-off of the order windows. Plain functions over the session's values and
// the list's current row, so that each can be tried without a window.

#include "core/messagingrecords.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace vaduru::offeradmin {

// The session values the window reads.
struct AdminSession {
    QString tipoMercado;
    QString modulo;
    QString acceso;
    QString estadoPrimario;
    QString estadoSecundario;
    QString opeGar;
    QString casa;
    QString operador;
    QString usuario;
    QString parCas;
    QString parSR;
    QString lado;
    int sesion = 0;

    static AdminSession current();
    bool repo() const { return tipoMercado == QLatin1String("R"); }
    // Access "C" with module "M": the exchange's administrator.
    bool administrator() const;
};

// The current row of the list, read by column key; a key the row lacks reads as empty.
class OfferRow {
public:
    using Reader = std::function<QVariant(const QString &key)>;
    explicit OfferRow(Reader read)
        : m_read(std::move(read))
    {
    }

    QVariant value(const char *key) const;
    QString text(const char *key) const;
    bool isEmpty(const char *key) const;
    double number(const char *key) const;
    // dd/mm/yyyy; empty for an empty value.
    QString dateText(const char *key) const;

private:
    Reader m_read;
};

// The enabled state of F7 (modify) and of F9 and F12 (the withdrawals).
struct CommandRights {
    bool modify = false;
    bool withdraw = false;
};
CommandRights commandRights(const AdminSession &session);

// What a command makes of the row before it acts: go on, refuse with a text, or nothing at all.
struct Verdict {
    enum class Kind { Proceed, Refuse, Nothing };
    Kind kind = Kind::Proceed;
    QString text;
    static Verdict proceed() { return {}; }
    static Verdict refuse(const QString &text) { return {Kind::Refuse, text}; }
    static Verdict nothing() { return {Kind::Nothing, {}}; }
};

// The window's own checks of Modificar, by the row's market.
Verdict modifyCheck(const OfferRow &row, const AdminSession &session);

// ModificarOferta: resets the hand-off, sets mode "M" and code "1201001", checks the row and
// copies it into OfertaSeleccionada. The offer's account goes into the hand-off's own account
// fields; the session's house account is left alone.
enum class OrderWindow { None, Primary, Secondary, Repo };
struct Modification {
    OrderWindow window = OrderWindow::None;
    QString refusal;   // shown when not empty
    qint16 plaliq = 0; // repo: the settlement days Tdias is counted over
};
// Throws RuntimeFailure (overflow) for a value beyond its 16-bit hand-off field.
Modification ModificarOferta(const OfferRow &row, const AdminSession &session);

// A withdrawal ready to send: the record, the texts of the question and of the event row, the
// reference the reply texts name, and the first field whose value does not fit the record.
struct Withdrawal {
    RegistroOrden record;
    QString reference;
    QString question;
    QString action;
    QString overlongField;
};

// The condition of the withdrawals: "A" the administrator, "C" per house, "M" per user; empty
// when the house's setting is neither "S" nor "N".
QString conditionOf(const AdminSession &session);

Verdict withdrawOneCheck(const OfferRow &row, const AdminSession &session);
Verdict withdrawAllCheck(const AdminSession &session);
Withdrawal BajaOferta(const OfferRow &row, const AdminSession &session);
Withdrawal BajaGeneral(const AdminSession &session);

} // namespace vaduru::offeradmin
