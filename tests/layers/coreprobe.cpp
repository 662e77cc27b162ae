// A widget-free program built on the core alone, as the database tool is: the layers test reads
// what it links, and runs it to see a message box answered where no one can be asked.

#include "core/sharedroutines.h"
#include "platform/base/messagebox.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!vaduru::Es_multiplo(10.0, 5.0))
        return 2;
    // No presenter is installed: the default button (the second, No) answers.
    const ui::Answer answer = ui::messageBox(QStringLiteral("¿Continuar?"), ui::Buttons::YesNo, ui::Icon::Question,
                                             QStringLiteral("Prueba"), 2);
    return answer == ui::Answer::No ? 0 : 1;
}
