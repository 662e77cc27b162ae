#pragma once

// The desks of the order windows: a signed-on operator at the window, the session, the simulator
// taking the orders; the secondary window's desk with its market parameters and an offer handed over.

#include "core/marketparameters.h"
#include "core/messagingrecords.h"
#include "orders/secondary/FrmOBRIX110200.h"
#include "tests/orders/shared/ordersession.h"

namespace testing {

// A signed-on operator at an order window: the session with the remote operator's house account
// (apart from any offer's), the simulator taking the orders, and the window shown as its opener
// shows it. Each window's desk adds its market's parameters and the data its tests read.
class Desk {
public:
    explicit Desk(const QStringList &simulatorArguments = {})
        : user(simulatorArguments)
        , session(user, QTime(10, 15, 42), {QStringLiteral("0199"), 42, QStringLiteral("03")})
    {
    }

    void sql(const char *statement, const QVariantList &params = {})
    {
        user.database->exec(QString::fromUtf8(statement), params);
    }

    // The window shown, once its first activation has run.
    template <class Window> static QPointer<Window> shown(Window *created, const char *what)
    {
        QPointer<Window> window = created;
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the %s was not exposed", what);
        waitForFirstActivation(window);
        return window;
    }

    QList<JournalEntry> orders() const
    {
        QList<JournalEntry> found;
        for (const JournalEntry &entry : user.simulator->journal()) {
            if (entry.function == QLatin1String("enviar_orden"))
                found.append(entry);
        }
        return found;
    }

    SignedOnUser user;
    OrderSession session;
};

// The secondary order window's desk: its market's parameters and the offer an opener hands over.
class OrderDesk : public Desk {
public:
    explicit OrderDesk(const QStringList &simulatorArguments = {})
        : Desk(simulatorArguments)
    {
        using namespace vaduru;
        gParT21 = 2;
        gParTR1 = 3;
        gParTP1 = 4;
        gParTC1 = 5;
        gParSR = QStringLiteral("S");
        gParTN = QStringLiteral("S");
        gParCas = QStringLiteral("S");
        gColorB1 = QStringLiteral("12632256");
        gColorE2 = QStringLiteral("8388608");
        gColorF6 = QStringLiteral("255");
        gColorFX = QStringLiteral("32768");
        gColorF4 = QStringLiteral("128");
        SelectedOfferBlock &offer = OfertaSeleccionada;
        offer.valorx = QStringLiteral("BE2031A");
        offer.plaord = 2;
        offer.precio = 98.5;
        offer.valnom = 300000;
        offer.numord = 1008;
        offer.fecord = QStringLiteral("09/03/2026");
        offer.codcli = QStringLiteral("010001");
        offer.codsec = QStringLiteral("02");
        offer.ctacli = QStringLiteral("01");
        offer.ctacod = 7;
        offer.ctatcu = QStringLiteral("02");
        offer.comccb = 0.25;
        offer.fecven = QStringLiteral("10/03/2026");
        offer.codmie = QStringLiteral("OPER2");
        offer.codccm = QStringLiteral("01");
        offer.codacb = QStringLiteral("A02");
        offer.codccp = QStringLiteral("02");
        offer.f_vent = QStringLiteral("01/06/2030");
        offer.tasvig = 5.5;
        offer.period = QStringLiteral("6");
        offer.numtit = QStringLiteral("T77");
        offer.tn_ind = 1;
    }

    // The window as its opener leaves it: the hand-off written, loaded (primed and laid out);
    // shown, it has run its first activation. Its field rules let the primed and typed values
    // stand unless asked for (they are tested on their own fixture).
    FrmOBRIX110200 *open(const char *code, const char *accion, bool show = false, bool withRules = false)
    {
        vaduru::CodigoOpcion = QString::fromLatin1(code);
        vaduru::AccionOrden = QString::fromLatin1(accion);
        auto *window = new FrmOBRIX110200();
        if (!withRules)
            window->setStandIns(vaduru::StandIns().steps(primedValuesStand()));
        window->loadWindow();
        if (show)
            shown(window, "order window"); // the first activation runs once the window is on screen
        return window;
    }

    // The field rules and the whole-order check letting the primed and typed values stand; the
    // client rules stay the window's own.
    static vaduru::StandIns::Steps primedValuesStand()
    {
        return passing({QStringLiteral("VALORX"), QStringLiteral("NUMTIT"), QStringLiteral("PLAORD"),
                        QStringLiteral("PRECIO"), QStringLiteral("VALNOM"), QStringLiteral("FECVEN"),
                        QStringLiteral("CODCCP"), QString::fromLatin1(vaduru::kWholeOrderCheck)});
    }

    // The issue the issue rule would have filled.
    static void acceptIssue(FrmOBRIX110200 *window)
    {
        window->CODTIT->setText(QStringLiteral("BE2031"));
        window->CSERIE->setText(QStringLiteral("A"));
        window->TIPTIT->setText(QStringLiteral("BE"));
        window->CODEMI->setValue(101);
        window->VALORX->setEnabled(false);
    }
};

// The order record with these fields ("name=value|name=value"), each left-justified and padded
// with blanks; every other field NUL.
inline QByteArray expectedOrder(const QString &fields, QList<qint32> *lengths = nullptr)
{
    QHash<QString, QString> values;
    for (const QString &pair : fields.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        values.insert(pair.left(equals), pair.mid(equals + 1));
    }
    QByteArray bytes;
    for (const vaduru::RecordField &field : vaduru::RegistroOrden::layout()) {
        const QString name = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
        const bool put = values.contains(name);
        const QByteArray value = vaduru::toWindows1252(values.value(name));
        bytes += put ? value.leftJustified(field.width, ' ', true) : QByteArray(field.width, '\0');
        if (lengths)
            lengths->append(put && field.width > 1 ? qint32(value.size()) : 0);
    }
    return bytes;
}

// The fields a record sets, "name=value" joined by "|", in the record's order.
inline QString fieldsOf(const QByteArray &record)
{
    QStringList set;
    int offset = 0;
    for (const vaduru::RecordField &field : vaduru::RegistroOrden::layout()) {
        const QByteArray value = record.mid(offset, field.width);
        offset += field.width;
        if (value.count('\0') == value.size())
            continue;
        set << QString::fromLatin1(field.name.data(), qsizetype(field.name.size())) + u'=' +
                   QString::fromLatin1(value).trimmed();
    }
    return set.join(u'|');
}

// The name of the control that has the focus.
inline QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace testing
