/*
 * Fills an order record while remembering names and values, so that the lengths can be checked
 * afterwards.
 */
#include "orders/orderrecordwriter.h"

namespace vaduru {

void OrderRecordWriter::put(const char *field, const QString &value)
{
    m_record.setText(field, value);
    const QString name = QString::fromLatin1(field);
    // A field put twice keeps its first place in the order but is measured with its last value, so
    // overlongField names the earliest field that does not fit.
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

QString undefinedConditionText()
{
    return QStringLiteral("No está definido si la casa o cada usuario modifica sus órdenes. Contacte con el "
                          "Administrador del sistema");
}

} // namespace vaduru
