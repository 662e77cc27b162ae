#pragma once

// The offer book detail's rules that depend only on the level and the session: the opening mode
// (caption, panel, labels and items), whether the session lets the panel work, the mark column,
// the agent column and the row styles.

#include "offers/offerlevel.h"

#include <QString>

#include <optional>

namespace vaduru {

// Who is signed on and the state of the sessions, as the rules read them.
struct OfferBookSession {
    QString marketFamily; // "O" primary and secondary, "R" repo
    QString modulo;
    QString acceso;
    QString house;
    QString primaryState; // in the repo market the running repo session's state
    QString secondaryState;
    QString parVM;

    static OfferBookSession current(); // of the signed-on user, now
};

// How the window opens on a level.
struct OfferBookMode {
    enum class Kind {
        ReadOnly, // the list only: Traslado, Limpiar and Espacio1 hidden, Separador shown
        Transfer, // the entry panel shown (and enabled while the session runs)
        ListAsIs, // the design's caption and items, the list only
    };
    Kind kind = Kind::ListAsIs;
    QString caption;                     // empty: the design caption
    std::optional<QString> accountLabel; // label 4
    std::optional<QString> optionLabel;  // label 3, with BANDER(0) shown and disabled
    bool internationalShown = false;     // label 8 with BANDER(1)
    bool titleShown = false;             // label 7 with NUMTIT
    bool sharesLayout = false;           // "No. Acciones", whole amounts, VALTRA shown
    bool repoAccount = false;            // VALTRA hidden, CTACLI disabled
};

OfferBookMode openingMode(const OfferLevel &level, const OfferBookSession &session);

// The session rule: the panel and the items "Traslado" and "Limpiar" work while the level's
// market is in process.
bool sessionRuns(const OfferLevel &level, const OfferBookSession &session);

// The mark column: shown, and whether it takes clicks. firstRowCounterpart: column 38 of the
// first row (the counterpart house an auction offer designates).
struct MarkColumn {
    bool shown = false;
    bool editable = false;
};
MarkColumn markColumn(const OfferLevel &level, const OfferBookSession &session, const QString &firstRowCounterpart);

// The agent column: shown for an administrator or where the parameter shows agents, never to an
// observer; "AC" over buy offers, "AV" over sell offers.
bool agentColumnShown(const OfferBookSession &session);
QString agentCaption(const QString &tipord);

// The style of an offer row from its market, modality, all-or-none side, house and own account;
// empty for a row that keeps the grid's look. The own house (B4) goes before the own account (B9).
struct OfferRow {
    QString codmer; // column 2
    QString tnSub;  // column 4
    QString modneg; // column 33
    QString codccm; // column 30
    int ctapro = 0; // column 42 (36 in the repo list)
};
QString offerRowStyle(const OfferRow &row, const QString &marketFamily, const QString &house);

} // namespace vaduru
