#pragma once

// The queries of the issue lookups (the issue list, its search dialog and the issue detail):
// their text fixed in the code and every value bound.

#include <QDate>
#include <QString>
#include <QVariantList>

namespace vaduru {

struct LookupQuery {
    QString sql;
    QVariantList values;
};

// Whom the issue list serves: the market family, the module and the calling order window's
// context, and the user's enablements. "Today" is the server's date.
struct IssueListContext {
    bool repo = false;          // gTipoMercado "R"
    bool administrator = false; // gModulo "M"
    QString codmer;             // the list's CODMER, MODNEG, CODCCM, CATIEX, COTIEX
    QString modneg;
    QString codccm;
    QString catiex;
    QString cotiex;
    QString house; // gCasa, gTitex1, gTitex2, gRepAcc
    QString titex1;
    QString titex2;
    QString repAcc;
    QDate today;
};

// What the typed text is searched in.
enum class IssueSearch {
    IssueKey,    // the list's own search: the key contains the text
    Issuer,      // the issuer's name contains it, or its code is it
    FixedIncome, // a fixed-income issue whose key contains it
    Equity,      // a share whose key contains it
};

// The listed issues the context admits: emision, tqx_f_vent, tqx_mulkav, tqx_minkav (the multiple
// and minimum null where 0), ordered by title code and series. The text is searched in upper case.
LookupQuery issueListQuery(const IssueListContext &context, IssueSearch search, const QString &text);

// The values the issue detail window was handed, by the names of its hidden fields.
struct IssueDetailKeys {
    QString mode; // "M", "O", "E", "I"
    bool repo = false;
    QString CODMER;
    QString MODNEG;
    QString TIPORD;
    qint32 NUMORD = 0;
    QDate FECORD;
    int PLAORD = 0;
    QString EMISION;
    double RENPRE = 0;
    int TN_ORD = 0;
    int T_INDV = 0;
    double TASA = 0;
    QString PERIODO;
    QDate FVENT;
};

// Whether mode "O" reads the level's order by its number: an auction modality or the primary market.
bool detailByOrderNumber(const IssueDetailKeys &keys);

// SelectDetalleEmision: TQX_VALORX, TQX_MINNEG, TQX_MULNEG, TQX_F_VENT, tqx_tasvig, tqx_period,
// tqx_fecpam, tqx_rentax (zeros and the period "0" read as null), then by mode and market
// TQX_T_INDV, tqx_prcref, tqx_prcbas, tqx_conamo and tqx_tiptas.
LookupQuery issueDetailQuery(const IssueDetailKeys &keys);

// The description of an interest period (destpe), never of the period "0".
LookupQuery periodQuery(const QString &code);

} // namespace vaduru
