#include "core/signedonsession.h"

namespace vaduru {

namespace {

QString &sessionSecret()
{
    static QString secret;
    return secret;
}

} // namespace

void beginSignedOnSession(const QString &secret)
{
    sessionSecret() = secret;
}

void endSignedOnSession()
{
    sessionSecret().clear();
}

bool hasSignedOnSession()
{
    return !sessionSecret().isEmpty();
}

} // namespace vaduru
