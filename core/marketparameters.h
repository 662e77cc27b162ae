#pragma once

#include <QString>
#include <QtGlobal>

// The market parameters and colours of the chosen market family, one variable per code of the
// parameter view and of the colour table. The windows read them directly.
namespace vaduru {

// Switches ("S" on) and ranges of days, amounts and steps. Until a family is loaded they are
// empty text and 0; a load gives every parameter without a row of its family "N" or 0.
inline QString gParVM;                  // the auction window shows the agent columns
inline QString gParPA;                  // repo: the repurchase date must not pass an amortisation
inline qint16 gParRA1 = 0, gParRA2 = 0; // repo term in days
inline qint16 gParIP = 0;               // bid step, hundredths
inline qint16 gParMP = 0;               // bid move that asks for confirmation, hundredths
inline double gParPR = 0;               // repo auction: minimum partition value
inline qint16 gParT31 = 0, gParT32 = 0; // repo settlement days
inline QString gParPC;                  // crosses in the primary market
inline QString gParPP;                  // agreed-price deals in the primary market
inline QString gParSC;                  // crosses in the secondary market
inline QString gParSP;                  // agreed-price deals in the secondary market
inline QString gParSR;                  // auction modality in the secondary market
inline QString gParTN;                  // all-or-none orders
inline double gParCF = 0, gParCV = 0;   // minimum cross: fixed income nominal, shares amount
inline double gParPF = 0, gParPV = 0;   // minimum agreed-price deal
inline double gParRF = 0, gParRV = 0;   // minimum auction order
inline qint16 gParT11 = 0, gParT12 = 0; // term of normal primary-market orders
inline qint16 gParT21 = 0, gParT22 = 0; // term of normal secondary-market orders
inline qint16 gParTC1 = 0, gParTC2 = 0; // term of crosses
inline qint16 gParTP1 = 0, gParTP2 = 0; // term of agreed-price orders
inline qint16 gParTR1 = 0, gParTR2 = 0; // term of auction orders

// Colour numbers as text: decimal for the built-in defaults, "&H" and hexadecimal digits for a
// colour from the table. Empty where the family has none (E2, F5, F6 of the repo terminal).
inline QString gColorB1, gColorB2, gColorB3, gColorB4, gColorB5, gColorB6, gColorB7, gColorB8, gColorB9;
inline QString gColorFB, gColorHB, gColorFM, gColorR1, gColorR2, gColorFX, gColorFC, gColorFP, gColorFG;
inline QString gColorE1, gColorE2, gColorF1, gColorF2, gColorF3, gColorF4, gColorF5, gColorF6;
inline QString gColorRemotoTexto; // rows of remote operators
inline QString gColorRemotoFondo;

// The market families: "R" the repo terminal, "O" the primary and secondary markets. Any other
// letter loads nothing.
inline constexpr const char *kRepoMarket = "R";
inline constexpr const char *kOtherMarkets = "O";

// The market code of the repo orders of the running session: "r" in the first session (and before
// any), "R" in the later ones. The board and the repo windows all ask here, so they cannot disagree.
QString repoMarketCode(int session);

// Loads the family's parameters from VQX_PARAMETROS on gCnnPara. Every parameter starts again
// from "N" or 0, so nothing of another family or of an earlier load stays behind. A row that
// cannot be applied (a number out of range) is skipped and logged; the rest still load. When the
// view cannot be read nothing changes and the failure is reported.
void LoadParametros(const QString &market);

// Sets the family's built-in colours and applies the rows of tqx_para_color on gCnnPara. A row
// without a readable colour is skipped and logged.
void LoadColores(const QString &market);

} // namespace vaduru
