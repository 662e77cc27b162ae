// The client, sector and account fields of the two sides of the repo order window.

#include "orders/FrmObrix110000.h"

#include "platform/ui/inputfields.h"

using namespace vaduru;

bool FrmObrix110000::CODCLI_Validate()
{
    return true;
}

bool FrmObrix110000::CODCLC_Validate()
{
    return true;
}

bool FrmObrix110000::CODSEC_Validate()
{
    return true;
}

bool FrmObrix110000::CODSE1_Validate()
{
    return true;
}

bool FrmObrix110000::CTACLI_Validate()
{
    return true;
}

bool FrmObrix110000::CTACLC_Validate()
{
    return true;
}

bool FrmObrix110000::CTATCU_Validate()
{
    return true;
}

bool FrmObrix110000::CTATCC_Validate()
{
    return true;
}

void FrmObrix110000::CTACOD_GotFocus() {}

void FrmObrix110000::CTACOC_GotFocus() {}

void FrmObrix110000::LimpiarCuentaCliente(orderrules::Side) {}

bool FrmObrix110000::BuscarClienteCasa(const QString &)
{
    return true;
}

bool FrmObrix110000::BuscarCuentaCliente(const QString &, const QString &, const QString &, qint32, const QString &)
{
    return true;
}

void FrmObrix110000::ListaClientes(orderrules::Side) {}

void FrmObrix110000::ListaSectores() {}

QString FrmObrix110000::pickerBlock() const
{
    return Text1->text();
}

void FrmObrix110000::setPickerBlock(const QString &text1)
{
    Text1->setText(text1);
}

bool FrmObrix110000::isClientValidated(ClientBlock block) const
{
    return (block == ClientBlock::Seller ? CODCLI : CODCLC)->isAccepted();
}

void FrmObrix110000::markClientValidated(ClientBlock block)
{
    (block == ClientBlock::Seller ? CODCLI : CODCLC)->setAccepted(true);
}

void FrmObrix110000::writeClientField(ClientBlock, ClientField, const QVariant &) {}

QString FrmObrix110000::sector(ClientBlock block) const
{
    return (block == ClientBlock::Seller ? CODSEC : CODSE1)->text();
}

QString FrmObrix110000::orderSide() const
{
    return TIPORD->text();
}

QString FrmObrix110000::issueKey() const
{
    return VALORX->text();
}

int FrmObrix110000::daysToMaturity() const
{
    return DV->isNull() ? 0 : DV->value().toInt();
}

int FrmObrix110000::yearBasis() const
{
    return TIPANO->isNull() ? 0 : TIPANO->value().toInt();
}
