// The field rules of the repo order window: the issue, the reference title and the two terms.

#include "orders/FrmObrix110000.h"

#include "core/trap.h"
#include "platform/ui/inputfields.h"

using namespace vaduru;

// Fills the rule table first and then gives each field a check that goes through it. The fields
// hold no rule of their own, so replacing an entry of m_rules later takes effect at the next check
// without wiring anything again.
void FrmObrix110000::connectFieldRules()
{
    m_rules.issue = [this] { return VALORX_Validate(); };
    m_rules.individualTitle = [this] { return NUMTIT_Validate(); };
    m_rules.settlementTerm = [this] { return PLALIQ_Validate(); };
    m_rules.repoTerm = [this] { return PLAORD_Validate(); };
    m_rules.sellerClient = [this] { return CODCLI_Validate(); };
    m_rules.buyerClient = [this] { return CODCLC_Validate(); };
    m_rules.sellerSector = [this] { return CODSEC_Validate(); };
    m_rules.buyerSector = [this] { return CODSE1_Validate(); };
    m_rules.sellerAccount = [this] { return CTACLI_Validate(); };
    m_rules.buyerAccount = [this] { return CTACLC_Validate(); };
    m_rules.sellerAccountType = [this] { return CTATCU_Validate(); };
    m_rules.buyerAccountType = [this] { return CTATCC_Validate(); };
    // The fields run whichever rule stands in the table when the focus leaves them.
    const auto check = [this](ui::InputField *field, std::function<bool()> FieldRules::*rule) {
        // Captures which entry to use, not the function stored in it; that is why the lookup in
        // m_rules happens inside the lambda.
        field->setCheck([this, rule] {
            const std::function<bool()> &run = m_rules.*rule;
            // Starts as true, so if the rule ends early inside trapped and yields no result, the
            // field lets the value through.
            bool passes = true;
            // An empty entry counts as a pass. Testing it first matters, because calling an empty
            // std::function throws.
            trapped(windowTitle(), [&] { passes = !run || run(); });
            return passes;
        });
    };
    // Every entry of the table filled above needs its line here; an entry without one would never
    // be asked by a field.
    check(VALORX, &FieldRules::issue);
    check(NUMTIT, &FieldRules::individualTitle);
    check(PLALIQ, &FieldRules::settlementTerm);
    check(PLAORD, &FieldRules::repoTerm);
    check(CODCLI, &FieldRules::sellerClient);
    check(CODCLC, &FieldRules::buyerClient);
    check(CODSEC, &FieldRules::sellerSector);
    check(CODSE1, &FieldRules::buyerSector);
    check(CTACLI, &FieldRules::sellerAccount);
    check(CTACLC, &FieldRules::buyerAccount);
    check(CTATCU, &FieldRules::sellerAccountType);
    check(CTATCC, &FieldRules::buyerAccountType);
}

bool FrmObrix110000::VALORX_Validate()
{
    return true;
}

bool FrmObrix110000::NUMTIT_Validate()
{
    return true;
}

bool FrmObrix110000::PLALIQ_Validate()
{
    return true;
}

bool FrmObrix110000::PLAORD_Validate()
{
    return true;
}

void FrmObrix110000::LimpiarEmision() {}

void FrmObrix110000::LimpiarTituloIndividual() {}

bool FrmObrix110000::CargarEmision(const QString &)
{
    return true;
}

bool FrmObrix110000::CargarTituloIndividual(const QString &, int, const QString &, const QString &)
{
    return true;
}

qint16 FrmObrix110000::SiguienteDiaHabil(const QDate &)
{
    return 0;
}

bool FrmObrix110000::Hay_Amortizacion(const QString &, int, const QDate &, const QDate &)
{
    return false;
}

void FrmObrix110000::ListaEmisiones() {}

void FrmObrix110000::receiveIssue(const QString &issueKey)
{
    // Writes the key and nothing more. The issue rule is not called from here; it runs with the
    // field's own check.
    VALORX->setText(issueKey);
}
