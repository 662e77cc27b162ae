// The session start, change of duration, stop and resume as the open windows follow them, driven
// by real datagrams to the notification port with the sessions of the day in the database.

#include "tests/mainwindow/sessionwindowsfixture.h"

#include "core/marketparameters.h"
#include "core/vaduru.h"

using namespace testing;
using namespace vaduru;
namespace names = vaduru::names;

namespace {

// The windows by the short names the cases use.
struct Alias {
    // Both texts are literals or named constants, so the pointers stay valid for the whole run and
    // can be kept, and even used as map keys, without copying.
    const char *alias;
    const char *window;
};

// The order here is the order in which the windows are created and in which changes() reports
// them, whatever the order in a row's list of loaded windows. Moving an entry therefore breaks the
// expected texts that name several windows.
const Alias kLists[] = {{"board", names::board},
                        {"book", names::offerBook},
                        {"admin", names::offerAdministration},
                        {"agreed", names::agreedPrice},
                        {"prevoffers", names::previousOffers},
                        {"transfer", names::previousTransfer},
                        {"auctionoffers", names::auctionOffers},
                        {"auctions", names::auctions}};

// This order likewise fixes the "closed:" part: a row that loads "secondary issuelist issuesearch
// issuedetail" gets the closed ones back in the order of this table.
const Alias kDialogs[] = {{"primary", names::primaryOrder},    {"secondary", names::secondaryOrder},
                          {"repo", names::repoOrder},          {"issuelist", names::issueList},
                          {"issuesearch", names::issueSearch}, {"issuedetail", names::issueDetail},
                          {"accounts", names::clientAccounts}, {"values", names::valueList}};

// A terminal of one family with the given windows loaded: the list windows with all their items
// (and the offer book's panel) in one state, the order windows and pickers as open dialogs.
class Terminal {
public:
    // states, loadedWindows and extra are space-separated lists, for example "P=A S=-", "board
    // book" and "conv=p codmer=1". The sessions, the user and the options are in place before the
    // menu opens, the windows come after it, and the starting state is recorded last, so later
    // differences come from the notification.
    Terminal(const QString &family, const QString &states, const QString &user, const QString &loadedWindows,
             bool itemsOn, const QString &extra)
        : fixture(family)
    {
        fixture.parameter("VM", "S");
        writeSessions(fixture, states);
        // The user text is two letters: "OC" gives gModulo "O" and gAcceso "C". The rows use O for
        // a house operator, M for an administrator, and V as second letter for a read-only user.
        gModulo = user.left(1);
        gAcceso = user.mid(1, 1);
        const QStringList options = extra.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &option : options) {
            if (option.startsWith(QLatin1String("conv=")))
                gMercadoConvenido = option.mid(5);
        }
        menu = fixture.open();
        const QStringList wanted = loadedWindows.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The loop runs over the table and not over the wanted names, which keeps the order fixed.
        // An alias that is not in the table is ignored without an error, so a misspelt one just
        // leaves its window unloaded.
        for (const Alias &list : kLists) {
            if (!wanted.contains(QLatin1String(list.alias)))
                continue;
            auto *window = new StandInListWindow(QString::fromLatin1(list.window), itemsOn);
            if (window->panel) {
                window->panel->setEnabled(itemsOn);
                // Visibility is set apart from the enabled state, because the cases expect a book
                // with a hidden panel to be treated differently from one whose panel is merely
                // disabled.
                window->panel->setVisible(!options.contains(QStringLiteral("panel=hidden")));
                for (const QString &option : options) {
                    // The market of the level reaches the window as a dynamic property. The rows
                    // use "1" or "p" for a primary level and "2" or "s" for a secondary one.
                    // Without a window that has a panel the option has no effect.
                    if (option.startsWith(QLatin1String("codmer=")))
                        window->setProperty("CODMER", option.mid(7));
                }
            }
            lists.append({list.alias, window});
        }
        for (const Alias &dialog : kDialogs) {
            if (wanted.contains(QLatin1String(dialog.alias))) {
                // The pointer is not kept: the test only asks later, by name, whether the dialog
                // is still loaded, and that question stays valid after the dialog has been closed.
                new StandInDialog(QString::fromLatin1(dialog.window));
                dialogs.append(std::pair<const char *, const char *>(dialog.alias, dialog.window));
            }
        }
        // The snapshot has to follow the creation of all the windows and precede the datagram,
        // since changes() reports only what differs from it.
        for (auto &[alias, window] : lists)
            initial[alias] = itemStates(window);
        // Drops the calls counted while the windows were being set up. From here on a FillGrid
        // count above zero means a reload caused by a notification, and a created count means a
        // window opened by one.
        gCalls.clear();
    }

    // What changed on each list window ("board: F3- F4+ reload position"), then the dialogs that
    // were closed ("closed: primary accounts").
    QString changes()
    {
        // The comparison is with the state at construction, not with the previous call, and
        // nothing is reset. A key that goes off and comes back on is therefore absent from a later
        // report, while a closed dialog stays in it.
        QStringList report;
        for (auto &[alias, window] : lists) {
            QStringList seen;
            const QMap<QString, bool> now = itemStates(window);
            // The keys are walked in the order of the list and not of the map, which sorts as text
            // and would put F11 before F2. The expected "F2+ F8+ F11+" depends on this.
            for (const QString &key : keysOf(window)) {
                if (now[key] != initial[alias][key])
                    seen << key + (now[key] ? QStringLiteral("+") : QStringLiteral("-"));
            }
            // Only whether the list was filled is reported, so two reloads read the same as one.
            if (gCalls[window->objectName()].FillGrid > 0)
                seen << QStringLiteral("reload");
            if (window->grid->currentRow() == 0)
                seen << QStringLiteral("position");
            // An untouched window leaves no trace, so a notification without effect yields an
            // empty text, which is what the rows with empty changes expect.
            if (!seen.isEmpty())
                report << QString::fromLatin1(alias) + QStringLiteral(": ") + seen.join(QLatin1Char(' '));
        }
        QStringList closed;
        for (auto &[alias, dialog] : dialogs) {
            if (!ui::WindowRegistry::isLoaded(QString::fromLatin1(dialog)))
                closed << QString::fromLatin1(alias);
        }
        if (!closed.isEmpty())
            report << QStringLiteral("closed: ") + closed.join(QLatin1Char(' '));
        return report.join(QStringLiteral("; "));
    }

    MarketSession fixture;
    FrmOBRIXMenu *menu = nullptr;

private:
    static QStringList keysOf(StandInListWindow *window)
    {
        // "Pct" is not an item of the command bar but a made-up key for the offer book's panel. It
        // is added last, hence "Traslado+ Limpiar+ Pct+", and itemStates() has to use the same
        // spelling.
        QStringList keys = itemKeysOf(window->objectName());
        if (window->panel)
            keys << QStringLiteral("Pct");
        return keys;
    }

    static QMap<QString, bool> itemStates(StandInListWindow *window)
    {
        QMap<QString, bool> states;
        for (const QString &key : itemKeysOf(window->objectName()))
            states[key] = window->bar->item(key)->isEnabled();
        // This reads the enabled state alone; hiding the panel does not alter it, so a hidden
        // panel can still be checked for having been left as it was.
        if (window->panel)
            states[QStringLiteral("Pct")] = window->panel->isEnabled();
        return states;
    }

    QList<std::pair<const char *, StandInListWindow *>> lists;
    QList<std::pair<const char *, const char *>> dialogs; // alias, window
    // The key is the pointer, compared by address and not by text. Lookups work because lists
    // holds the very pointers from kLists that were used to fill the map; an equal text from
    // elsewhere would not find the entry.
    QMap<const char *, QMap<QString, bool>> initial;
};

} // namespace

class TestSessionStartStop : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with windowsFollowTheSession() by the "_data" suffix and runs that test
    // once for each row, so the two names must change together.
    void windowsFollowTheSession_data();
    void windowsFollowTheSession();
    void aResumeReopensNothingTheStopClosed();
};

// The values of a row must follow the columns in order and type. The first two digits of a
// datagram are the event (12 start, 14 stop, 15 resume, 16 change of duration) and the third the
// session: 1 primary, 2 secondary, 3 first repo, 4 second repo.
void TestSessionStartStop::windowsFollowTheSession_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("datagram");
    // What the database holds when the datagram arrives. A start or a resume takes effect with A
    // and a stop with D; a row whose state does not match its event expects nothing to happen.
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("loaded");
    // The starting state decides what a row can show: with items on, only keys turned off appear
    // in the changes, and with items off, only keys turned on.
    QTest::addColumn<bool>("itemsOn");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("changes");
    // Compared whole with the list of recorded messages; an empty text means that no message at
    // all may appear.
    QTest::addColumn<QString>("message");

    const QString primaryStarted = QStringLiteral("La sesión de negociación del mercado primario ha sido inicializada");
    const QString secondaryStarted =
        QStringLiteral("La sesión de negociación del mercado secundario ha sido inicializada");
    const QString primaryStopped = QStringLiteral("La sesión de negociación del mercado primario ha sido detenida");
    const QString secondaryStopped = QStringLiteral("La sesión de negociación del mercado secundario ha sido detenida");
    const QString primaryResumed = QStringLiteral("La sesión de negociación del mercado primario ha sido reanudada");
    const QString secondaryResumed =
        QStringLiteral("La sesión de negociación del mercado secundario ha sido reanudada");
    // Only the beginning of the sentence; the rows add "ha sido inicializada", "ha sido detenida"
    // or "ha sido reanudada".
    const QString repoFirst = QStringLiteral("La primera sesión de negociación del mercado de reporto ");
    const QString repoSecond = QStringLiteral("La segunda sesión de negociación del mercado de reporto ");
    const QString none;

    // ---- code 12, primary-secondary: the board's keys, then the book or else the administration
    // only with the board, the agreed-price window, the auction lists.
    QTest::newRow("12 primary: every window follows")
        << "O" << QByteArray("121") << "P=A S=-"
        << "OC"
        << "board book admin agreed auctionoffers auctions" << false << "conv=p codmer=1"
        << "board: F3+ F4+ F6+; book: Traslado+ Limpiar+ Pct+ reload position; agreed: F2+ F8+ F11+ reload "
           "position; auctionoffers: reload position; auctions: reload position"
        << primaryStarted;
    // Everything starts enabled and only the secondary session runs, so F3, the primary key, is
    // the one that goes off. The level is primary, so the book's transfer is not switched, yet its
    // list is still refreshed.
    QTest::newRow("12 secondary: book of a primary level only reloaded, board keeps its rows")
        << "O" << QByteArray("122") << "P=- S=A" << "OC" << "board book admin" << true << "codmer=1"
        << "board: F3-; book: reload position" << secondaryStarted;
    QTest::newRow("12 secondary: book of a secondary level")
        << "O" << QByteArray("122") << "P=- S=A" << "OC" << "board book" << false << "codmer=s"
        << "board: F2+ F4+ F6+; book: Traslado+ Limpiar+ Pct+ reload position" << secondaryStarted;
    // With a visible panel the same level would gain Traslado, Limpiar and Pct, as in the first
    // row. Hidden, the book is only reloaded and positioned.
    QTest::newRow("12: hidden panel keeps its state")
        << "O" << QByteArray("121") << "P=A S=-" << "OC" << "board book" << false << "codmer=1 panel=hidden"
        << "board: F3+ F4+ F6+; book: reload position" << primaryStarted;
    QTest::newRow("12: administration with the board, no book")
        << "O" << QByteArray("122") << "P=- S=A" << "OC" << "board admin" << false << ""
        << "board: F2+ F4+ F6+; admin: F7+ F9+ F12+" << secondaryStarted;
    QTest::newRow("12: without the board neither book nor administration")
        << "O" << QByteArray("121") << "P=A S=-" << "MC" << "book admin agreed" << false << "conv=p codmer=1"
        << "agreed: F3+ F4+ F6+ reload position" << primaryStarted;
    // Both sessions run, but the access letter V still turns the board and administration keys
    // off. The agreed-price window only gets keys turned on by a start, so its enabled ones
    // remain.
    QTest::newRow("12: read-only user, enabled-when keys stay on")
        << "O" << QByteArray("122") << "P=A S=A" << "OV" << "board admin agreed" << true << "conv=s"
        << "board: F2- F3- F4- F6-; admin: F7- F9- F12-; agreed: reload position" << secondaryStarted;
    // The agreed-price keys depend on the user and on conv. With conv=s an operator gets all six
    // and an administrator F4 and F6; with conv=p an operator gets F2, F8 and F11 and an
    // administrator F3, F4 and F6.
    QTest::newRow("12 secondary agreed-price window, house operator")
        << "O" << QByteArray("122") << "P=- S=A" << "OC" << "agreed" << false << "conv=s"
        << "agreed: F2+ F3+ F4+ F6+ F8+ F11+ reload position" << secondaryStarted;
    QTest::newRow("12 secondary agreed-price window, administrator")
        << "O" << QByteArray("122") << "P=- S=A" << "MC" << "agreed" << false << "conv=s"
        << "agreed: F4+ F6+ reload position" << secondaryStarted;
    QTest::newRow("12 agreed-price window of the market not in process")
        << "O" << QByteArray("122") << "P=- S=A" << "OC" << "agreed" << false << "conv=p" << "agreed: reload position"
        << secondaryStarted;
    // The datagram alone is not enough: it announces the primary start, but the database does not
    // have that session in process, so neither windows nor message follow.
    QTest::newRow("12 not yet in process: nothing, no message")
        << "O" << QByteArray("121") << "P=- S=-" << "OC" << "board book admin agreed auctions" << false
        << "conv=p codmer=1" << "" << none;
    // For a market the terminal does not serve, the message appears although the row gives no
    // state for that session, and the windows are left alone.
    QTest::newRow("12 of the repo market on a primary-secondary terminal")
        << "O" << QByteArray("123") << "P=- S=-" << "OC" << "board agreed" << false << "conv=p" << ""
        << repoFirst + QStringLiteral("ha sido inicializada");

    // ---- code 12, repo: the board is reloaded; both previous-offer windows: only the transfer.
    QTest::newRow("12 repo, house operator")
        << "R" << QByteArray("123") << "R=A"
        << "OC"
        << "board book transfer prevoffers auctions" << false << ""
        << "board: F2+ F3+ F4+ F6+ reload position; book: Traslado+ Limpiar+ Pct+ reload position; transfer: F10+ "
           "F11+ F12+ reload position; auctions: reload position"
        << repoFirst + QStringLiteral("ha sido inicializada");
    // The same access letter that keeps the board's keys off lets the previous offers gain all of
    // theirs, while the administrator's row further down gets only a reload there.
    QTest::newRow("12 repo, read-only user: the book only positioned")
        << "R" << QByteArray("124") << "R=A" << "OV" << "board book prevoffers" << false << ""
        << "board: reload position; book: position; prevoffers: F2+ F4+ F6+ F8+ F12+ reload position"
        << repoSecond + QStringLiteral("ha sido inicializada");
    // F2 and F3 on the board and F7 in the administration stay off for an administrator even with
    // the session in process; the transfer window is refreshed without gaining keys.
    QTest::newRow("12 repo, administrator")
        << "R" << QByteArray("123") << "R=A" << "MC" << "board admin transfer" << false << ""
        << "board: F4+ F6+ reload position; admin: F9+ F12+; transfer: reload position"
        << repoFirst + QStringLiteral("ha sido inicializada");
    QTest::newRow("12 repo, previous offers of an administrator")
        << "R" << QByteArray("123") << "R=A" << "MC" << "prevoffers" << false << "" << "prevoffers: reload position"
        << repoFirst + QStringLiteral("ha sido inicializada");
    QTest::newRow("12 repo not yet in process") << "R" << QByteArray("123") << "R=-" << "OC" << "board transfer" << false << "" << "" << none;

    // ---- code 16: the message whatever the state; no window is touched.
    QTest::newRow("16 own market, not in process")
        << "O" << QByteArray("162") << "P=- S=D" << "OC" << "board admin agreed book" << true << "conv=s codmer=2" << ""
        << QStringLiteral("La duración de la sesión de negociación del mercado secundario ha sido cambiada");
    QTest::newRow("16 repo own market, finished")
        << "R" << QByteArray("163") << "R=C" << "OC" << "board transfer" << false << "" << ""
        << QStringLiteral("La duración de la primera sesión de negociación del mercado de reporto ha sido cambiada");

    // ---- code 14, primary-secondary: the agreed-price window stands for the rest; without it,
    // only with the board, the first of book, administration and the stopped order window.
    QTest::newRow("14 primary, agreed-price window for the primary market")
        << "O" << QByteArray("141") << "P=D S=A" << "OC" << "board admin agreed primary accounts" << true << "conv=p"
        << "board: F3-; agreed: F2- F8- F11- reload position; closed: primary accounts" << primaryStopped;
    QTest::newRow("14 primary, agreed-price window for the primary market, administrator")
        << "O" << QByteArray("141") << "P=D S=A" << "MC" << "agreed primary" << true << "conv=p"
        << "agreed: F3- F4- F6- reload position; closed: primary" << primaryStopped;
    // The loaded agreed-price window takes precedence even when it shows the other market: its
    // keys stay on, and the primary order window stays open although its session was stopped.
    QTest::newRow("14 primary, agreed-price window for the secondary market")
        << "O" << QByteArray("141") << "P=D S=A" << "OC" << "board agreed secondary primary" << true << "conv=s"
        << "board: F3-; agreed: reload position" << primaryStopped;
    QTest::newRow("14 secondary, agreed-price window: issue detail closed too")
        << "O" << QByteArray("142") << "P=A S=D" << "OC" << "agreed secondary issuedetail" << true << "conv=s"
        << "agreed: F2- F3- F4- F6- F8- F11- reload position; closed: secondary issuedetail" << secondaryStopped;
    QTest::newRow("14 secondary, agreed-price window, issue list first")
        << "O" << QByteArray("142") << "P=A S=D" << "MC" << "agreed secondary issuelist issuesearch issuedetail" << true
        << "conv=s" << "agreed: F4- F6- reload position; closed: secondary issuelist issuesearch issuedetail"
        << secondaryStopped;
    // A stop can also turn keys on, because they are set from the state of both sessions: F4 and
    // F6 need either market in process, F2 the secondary. Only the order window closes here; its
    // accounts picker stays.
    QTest::newRow("14 primary while the secondary runs: administration closes the order window alone")
        << "O" << QByteArray("141") << "P=D S=A" << "OC" << "board admin primary accounts" << false << ""
        << "board: F2+ F4+ F6+; admin: F7+ F9+ F12+; closed: primary" << primaryStopped;
    // Without the administration the accounts picker closes along with the primary order window,
    // but the value list is not among the pickers closed in this case.
    QTest::newRow("14 primary, no administration: order window with its pickers")
        << "O" << QByteArray("141") << "P=D S=A" << "OC" << "board primary accounts values" << true << ""
        << "board: F3-; closed: primary accounts" << primaryStopped;
    QTest::newRow("14 secondary, order window from the board: its issue detail stays")
        << "O" << QByteArray("142") << "P=A S=D" << "OC" << "board secondary issuedetail" << true << ""
        << "board: F2-; closed: secondary" << secondaryStopped;
    QTest::newRow("14 without board and agreed-price window nothing closes")
        << "O" << QByteArray("141") << "P=D S=A" << "OC" << "admin book primary accounts" << true << "codmer=1" << ""
        << primaryStopped;
    // A visible book stands for the rest even when its own market goes on: its level is secondary,
    // so it keeps its keys, and the primary order window and the value list stay open.
    QTest::newRow("14 primary, book of a secondary level: book untouched, order window stays")
        << "O" << QByteArray("141") << "P=D S=A" << "OC" << "board book admin primary values" << true << "codmer=2"
        << "board: F3-" << primaryStopped;
    // Unlike a start, a stop does not even reload a book whose panel is hidden.
    QTest::newRow("14 primary, hidden panel: book untouched")
        << "O" << QByteArray("141") << "P=D S=A" << "OC" << "board book" << true << "codmer=1 panel=hidden"
        << "board: F3-" << primaryStopped;
    // With the book taking the stop, only its value list closes; the primary order window stays
    // open.
    QTest::newRow("14 primary, book of a primary level loses its transfer and its picker")
        << "O" << QByteArray("141") << "P=D S=A" << "OC" << "board book primary values" << true << "codmer=p"
        << "board: F3-; book: Traslado- Limpiar- Pct- reload position; closed: values" << primaryStopped;
    // The board loses all four keys since both sessions are stopped, but datagram 141 looks only
    // for the primary order window. As that is not loaded, the accounts picker stays open too.
    QTest::newRow("14 primary, the stopped market's order window not loaded: the other's stays")
        << "O" << QByteArray("141") << "P=D S=D" << "OC" << "board secondary accounts" << true << ""
        << "board: F2- F3- F4- F6-" << primaryStopped;
    QTest::newRow("14 not yet stopped: nothing, no message")
        << "O" << QByteArray("141") << "P=A S=A" << "OC" << "board admin agreed primary" << true << "conv=p" << ""
        << none;
    QTest::newRow("14 of the repo market on a primary-secondary terminal")
        << "O" << QByteArray("144") << "P=A S=A" << "OC" << "board primary" << true << "" << ""
        << repoSecond + QStringLiteral("ha sido detenida");

    // ---- code 14, repo: the transfer stands for the rest; the board's keys go in every case.
    QTest::newRow("14 repo with the transfer window")
        << "R" << QByteArray("143") << "R=D" << "OC" << "board book admin transfer prevoffers repo accounts" << true
        << "" << "board: F2- F3- F4- F6-; transfer: F10- F11- F12- reload position"
        << repoFirst + QStringLiteral("ha sido detenida");
    // The transfer window is not even reloaded for this user, whereas the operator's row before it
    // expects the reload as well as the keys off.
    QTest::newRow("14 repo transfer window of a read-only user")
        << "R" << QByteArray("143") << "R=D" << "OV" << "board transfer" << true << "" << "board: F2- F3- F4- F6-"
        << repoFirst + QStringLiteral("ha sido detenida");
    QTest::newRow("14 repo book of a house operator")
        << "R" << QByteArray("144") << "R=D" << "OC" << "board book repo accounts" << true << ""
        << "board: F2- F3- F4- F6-; book: Traslado- Limpiar- Pct- reload position; closed: accounts"
        << repoSecond + QStringLiteral("ha sido detenida");
    // The administrator's book is left as it is, yet it still stands for the rest, so the order
    // window does not close.
    QTest::newRow("14 repo book of an administrator: order window stays")
        << "R" << QByteArray("143") << "R=D" << "MC" << "board book repo" << true << "" << "board: F2- F3- F4- F6-"
        << repoFirst + QStringLiteral("ha sido detenida");
    QTest::newRow("14 repo administration closes the order window alone")
        << "R" << QByteArray("143") << "R=D" << "MC" << "board admin repo values" << true << ""
        << "board: F2- F3- F4- F6-; admin: F7- F9- F12-; closed: repo"
        << repoFirst + QStringLiteral("ha sido detenida");
    QTest::newRow("14 repo order window with its pickers")
        << "R" << QByteArray("143") << "R=D" << "OC" << "board repo values" << true << ""
        << "board: F2- F3- F4- F6-; closed: repo values" << repoFirst + QStringLiteral("ha sido detenida");
    QTest::newRow("14 repo without the board nothing closes")
        << "R" << QByteArray("143") << "R=D" << "OC" << "repo values" << true << "" << ""
        << repoFirst + QStringLiteral("ha sido detenida");
    QTest::newRow("14 repo not yet stopped") << "R" << QByteArray("143") << "R=A" << "OC" << "board transfer repo" << true << "" << "" << none;

    // ---- code 15, primary-secondary: the board's keys; with it the book or else the
    // administration; the agreed-price window in every case.
    QTest::newRow("15 primary while the secondary stays stopped")
        << "O" << QByteArray("151") << "P=A S=D"
        << "OC"
        << "board book admin agreed" << false << "conv=p codmer=1"
        << "board: F3+ F4+ F6+; book: Traslado+ Limpiar+ Pct+ reload position; agreed: F2+ F8+ F11+ reload "
           "position"
        << primaryResumed;
    // The resumed market is the primary and the level is secondary, so the book is not touched at
    // all. A start of the other market, by contrast, still reloads such a book.
    QTest::newRow("15 book of the market still stopped: untouched, not reloaded")
        << "O" << QByteArray("151") << "P=A S=D" << "OC" << "board book" << false << "codmer=2" << "board: F3+ F4+ F6+"
        << primaryResumed;
    QTest::newRow("15 secondary: administration, agreed-price window of the stopped market")
        << "O" << QByteArray("152") << "P=D S=A" << "OC" << "board admin agreed" << false << "conv=p"
        << "board: F2+ F4+ F6+; admin: F7+ F9+ F12+; agreed: reload position" << secondaryResumed;
    QTest::newRow("15 without the board: agreed-price window only")
        << "O" << QByteArray("152") << "P=D S=A" << "MC" << "book admin agreed" << false << "conv=s codmer=2"
        << "agreed: F4+ F6+ reload position" << secondaryResumed;
    QTest::newRow("15 not yet resumed") << "O" << QByteArray("151") << "P=D S=D" << "OC" << "board admin agreed" << false << "conv=p" << "" << none;

    // ---- code 15, repo.
    QTest::newRow("15 repo, house operator")
        << "R" << QByteArray("153") << "R=A"
        << "OC"
        << "board book transfer prevoffers" << false << ""
        << "board: F2+ F3+ F4+ F6+; book: Traslado+ Limpiar+ Pct+ reload position; transfer: F10+ F11+ F12+ reload "
           "position"
        << repoFirst + QStringLiteral("ha sido reanudada");
    // Items start on, which shows that a resume also switches off what an administrator may not
    // use: F2, F3 and F7. The transfer window is not reloaded here, though a start does reload it.
    QTest::newRow("15 repo, administrator: new orders off, transfer untouched")
        << "R" << QByteArray("153") << "R=A" << "MC" << "board admin transfer" << true << ""
        << "board: F2- F3-; admin: F7-" << repoFirst + QStringLiteral("ha sido reanudada");
    QTest::newRow("15 repo, administrator: administration keys on")
        << "R" << QByteArray("154") << "R=A" << "MC" << "board admin transfer" << false << ""
        << "board: F4+ F6+; admin: F9+ F12+" << repoSecond + QStringLiteral("ha sido reanudada");
    // The book and the administration follow only together with the board, while the transfer
    // window follows on its own.
    QTest::newRow("15 repo without the board: book untouched")
        << "R" << QByteArray("154") << "R=A" << "OC" << "book admin transfer" << false << ""
        << "transfer: F10+ F11+ F12+ reload position" << repoSecond + QStringLiteral("ha sido reanudada");
    QTest::newRow("15 repo not yet resumed") << "R" << QByteArray("153") << "R=D" << "OC" << "board transfer" << false << "" << "" << none;
    QTest::newRow("15 of the primary market on a repo terminal")
        << "R" << QByteArray("151") << "R=D" << "OC" << "board transfer" << false << "" << "" << primaryResumed;
    // clang-format on
}

void TestSessionStartStop::windowsFollowTheSession()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, datagram);
    QFETCH(QString, states);
    QFETCH(QString, user);
    QFETCH(QString, loaded);
    QFETCH(bool, itemsOn);
    QFETCH(QString, extra);
    QFETCH(QString, changes);
    QFETCH(QString, message);

    Terminal terminal(family, states, user, loaded, itemsOn, extra);
    sendNotification(datagram);
    // Waiting for the datagrams and not for a message also covers the rows that expect no message,
    // where there would be nothing to wait for.
    waitForTheDatagramsSent();
    QCOMPARE(terminal.changes(), changes);
    const MessageRecorder &messages = *terminal.fixture.messages;
    // Comparing the whole list also catches a second or an unexpected message, not just a wrong
    // text.
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // last() needs at least one recorded message, so the title and icon are checked only where one
    // was expected.
    if (!message.isEmpty()) {
        QCOMPARE(messages.last().title, QStringLiteral("Atención"));
        QCOMPARE(messages.last().icon, ui::Icon::Information);
    }
}

// Runs a stop and a resume on one terminal, so the second report shows what the pair leaves
// behind: the key restored, the dialogs still closed.
void TestSessionStartStop::aResumeReopensNothingTheStopClosed()
{
    Terminal terminal(QStringLiteral("O"), QStringLiteral("P=A S=A"), QStringLiteral("OC"),
                      QStringLiteral("board primary issuelist issuesearch issuedetail"), true, QString());
    MarketSession &fixture = terminal.fixture;
    // The database is changed before the datagram goes out, because the terminal acts on the state
    // it finds there; the secondary session keeps running, which is why only F3 goes off.
    fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'D' WHERE tqx_parmer = 'P'"));
    sendNotification("141");
    // The datagram is handled in the event loop, so the check polls for the message. Reading the
    // changes right afterwards relies on the windows having been dealt with by the time the
    // message is recorded.
    QTRY_COMPARE(fixture.messages->count(), 1);
    QCOMPARE(terminal.changes(), QStringLiteral("board: F3-; closed: primary issuelist issuesearch issuedetail"));

    fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'A' WHERE tqx_parmer = 'P'"));
    sendNotification("151");
    // The count includes the message of the stop, hence two.
    QTRY_COMPARE(fixture.messages->count(), 2);
    // The keys come back; the order window and its pickers stay closed and no window was made.
    QCOMPARE(terminal.changes(), QStringLiteral("closed: primary issuelist issuesearch issuedetail"));
    for (const char *name : {names::primaryOrder, names::issueList, names::issueSearch, names::issueDetail})
        QCOMPARE(gCalls[QString::fromLatin1(name)].created, 0);
    QCOMPARE(fixture.messages->texts().last(),
             QStringLiteral("La sesión de negociación del mercado primario ha sido reanudada"));
}

QTEST_MAIN(TestSessionStartStop)
#include "tst_sessionstartstop.moc"
