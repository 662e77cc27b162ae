// The dealing terminal DUD2.

#include "platform/config/installationsettings.h"
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DUD2"));
    QApplication::setApplicationVersion(QStringLiteral(DUD2_VERSION));
    ui::installResponderFromEnvironment();

    const config::InstallationSettings &settings = config::InstallationSettings::current();
    try {
        db::Connection connection;
        connection.open(QStringLiteral("KORD_CONT"), settings.bootstrapUser, settings.bootstrapPassword);
        connection.close();
    } catch (const db::DbError &error) {
        ui::messageBox(QStringLiteral("%1 %2").arg(error.number()).arg(error.description()), ui::Buttons::Ok,
                       ui::Icon::Critical, QStringLiteral("Error de sistema"));
        return 1;
    }
    ui::messageBox(QStringLiteral("The database is reachable. The terminal's windows are not built yet."),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("DUD2"));
    return 0;
}
