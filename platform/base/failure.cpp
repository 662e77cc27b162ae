/*
 * Keeps the description twice: as UTF-8 for what(), unchanged as a QString.
 */
#include "platform/base/failure.h"

namespace ui {

Failure::Failure(qint32 number, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
{
}

} // namespace ui
