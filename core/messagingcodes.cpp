/*
 * Turns the 16-bit result of a messaging call into the Spanish message for the user. It is a plain
 * lookup without state: a number selects a fixed text, and a few texts about an order take in a
 * reference supplied by the caller. Numbers without an entry share one fallback text, so the
 * result is never empty.
 */
#include "core/messagingcodes.h"

namespace vaduru {

// The accepted reply, 1, has no case and would give the fallback text, so a caller tests for it
// first and asks here only about the other codes.
QString Manejo_Errores(qint16 code, const QString &reference)
{
    switch (code) {
    case 0: return QStringLiteral("No se puede establecer comunicacion desde el equipo");
    case 2: return QStringLiteral("El usuario no tiene sesiones disponibles");
    case 3: return QStringLiteral("El equipo utilizado esta registrado como conectado al sistema");
    case 4: return QStringLiteral("El equipo no esta autorizado para conectarse al sistema");
    case 5: return QStringLiteral("El servidor no esta disponible");
    case 6: return QStringLiteral("El usuario ha sido bloqueado");
    case 7: return QStringLiteral("No se puede eliminar la conexión del usuario.");
    case 8: return QStringLiteral("Usuario no conectado.");
    case 9: return QStringLiteral("No se puede bloquear el usuario.");
    case 10: return QStringLiteral("La operación no aplica para el tipo de usuario.");
    case 11: return QStringLiteral("No se puede eliminar la conexion que origino la oferta");
    case 12: return QStringLiteral("No se puede agregar la conexión del usuario");
    case 19: return QStringLiteral("Operación no realizada.Oferta fuera de tiempo");
    case 20: return QStringLiteral("Accion cancelada porque no esta activa la sesion");
    // Three codes share one text. The reference goes in unaltered between the fixed parts: "A7"
    // gives "Operación no realizada. Oferta A7 no está disponible".
    case 31:
    case 34:
    case 36:
        return QStringLiteral("Operación no realizada. Oferta ") + reference + QStringLiteral(" no está disponible");
    case 32: return QStringLiteral("No hay ofertas disponibles para eliminar");
    case 35: return QStringLiteral("Monto disponible es menor al requerido");
    case 37: return QStringLiteral("Operación no realizada. Registro problemas el ingreso de la oferta");
    case 38: return QStringLiteral("Operación no realizada. Registro problemas la operación calzada");
    case 39: return QStringLiteral("El precio esta fuera de la banda de precios");
    case 40: return QStringLiteral("No se puede obtener el precio inicial y final  de la banda de precios");
    // Unlike the group of 31, this text speaks of a previous order, so the reference passed must
    // be that order's.
    case 45:
        return QStringLiteral("Operación no realizada. Oferta previa ") + reference +
               QStringLiteral(" no está disponible");
    case 51: return QStringLiteral("No se puede obtener la ip activa.");
    case 52: return QStringLiteral("No se puede actualizar el mercado.");
    // This 53 is a reply returned by the call. The 53 of MessagingError, for a library that cannot
    // be loaded, arrives as an exception and does not pass through here.
    case 53: return QStringLiteral("Usuario conectado a ese mercado en otro equipo.");
    case 54: return QStringLiteral("El mercado esta bloqueado para el usuario.");
    case 55: return QStringLiteral("No se puede desbloquear el usuario.");
    case 57: return QStringLiteral("Operación no realizada. Registro problemas la operación cerrada");
    case 58: return QStringLiteral("La operación no aplica para el tipo de mercado y/o modalidad de negociación");
    case 59: return QStringLiteral("Oferta fuera de tiempo para negociar a T+0");
    case 60: return QStringLiteral("La operación no aplica para el tipo de oferta");
    case 61: return QStringLiteral("La contraparte que ingresa la compra no corresponde con la definida en la venta");
    case 62:
        return QStringLiteral(
            "Las caracteristicas de las ofertas de compra y venta no cumplen con las reglas del calce");
    case 63: return QStringLiteral("El monto no cumple con las reglas del calce");
    case 64: return QStringLiteral("El saldo no cumple con las reglas del calce");
    case 65:
        return QStringLiteral("El plazo de la liquidación de la compra no corresponde con las condiciones de la venta");
    case 66:
        return QStringLiteral("No se pude obtener el monto de amortización para calcular el nuevo multiplo y minimo");
    case 67: return QStringLiteral("No se puede puede realizar el calce de la oferta");
    case 68: return QStringLiteral("Condición especial invalida");
    case 69: return QStringLiteral("No se puede actualizar la orden");
    case 70: return QStringLiteral("La operación no aplica para el tipo de emisión");
    case 71: return QStringLiteral("No se puede obtener el monto minimo y/o múltiplo para la emisión");
    case 72: return QStringLiteral("No se puede realizar la verificación de calce total");
    // The text reports a missing confirmation, not a refusal, so it does not tell whether the
    // operation was carried out. It ends in a blank, which matters when it is compared or
    // extended.
    case 79: return QStringLiteral("No se puede obtener la confirmación del servidor ");
    // Also reached by negative numbers and by the gaps in the list, such as 13 to 18, 33 or 56. A
    // new reply code needs its own case, or the user is told to check the program's version.
    default: return QStringLiteral("Opción Invalida .... Revise la version de su programa.");
    }
}

} // namespace vaduru
