/*
 * Keeps a full copy of each value beside the record it is written to, so that its length can still
 * be checked once the record is filled. put() feeds both, and overlongField() measures the copies
 * against the record's fields. orderFieldCaption() can then turn the returned name into words for
 * the operator.
 */
#include "orders/shared/orderrecordwriter.h"

namespace vaduru {

void OrderRecordWriter::put(const char *field, const QString &value)
{
    m_record.setText(field, value);
    const QString name = QString::fromLatin1(field);
    // A name is listed once, at its first put, while a later put replaces its value. The list is
    // needed because QHash keeps no insertion order.
    if (!m_values.contains(name))
        m_order.append(name);
    m_values.insert(name, value);
}

QString OrderRecordWriter::overlongField() const
{
    for (const QString &name : m_order) {
        if (!m_record.fits(name.toStdString(), m_values.value(name)))
            return name;
    }
    return {};
}

QString orderFieldCaption(const QString &field, const QHash<QString, QString> &windowCaptions)
{
    static const QHash<QString, QString> shared = {
        {QStringLiteral("codtit"), QStringLiteral("Emisión")},
        {QStringLiteral("cserie"), QStringLiteral("Emisión")},
        {QStringLiteral("tiptit"), QStringLiteral("Emisión")},
        {QStringLiteral("codemi"), QStringLiteral("Emisión")},
        {QStringLiteral("valnom"), QStringLiteral("Monto")},
        {QStringLiteral("codclc"), QStringLiteral("Cliente Casa")},
        {QStringLiteral("c_dclc"), QStringLiteral("Cliente Casa")},
        {QStringLiteral("codclb"), QStringLiteral("Sector Econ.")},
        {QStringLiteral("c_dclb"), QStringLiteral("Sector Econ.")},
        {QStringLiteral("comccb"), QStringLiteral("Comisión Casa")},
        {QStringLiteral("c_mccb"), QStringLiteral("Comisión Casa")},
        {QStringLiteral("titref"), QStringLiteral("Título Referencia")},
    };
    // A window's own caption wins over the shared one: "valnom" reads "Monto" unless
    // windowCaptions names it.
    return windowCaptions.value(field, shared.value(field, QStringLiteral("Cuenta")));
}

QString undefinedConditionText()
{
    return QStringLiteral("No está definido si la casa o cada usuario modifica sus órdenes. Contacte con el "
                          "Administrador del sistema");
}

} // namespace vaduru
