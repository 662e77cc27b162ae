/*
 * Builds a database failure whose what() text is its description.
 */
#include "platform/db/dberror.h"

namespace db {

DbError::DbError(qint32 number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

} // namespace db
