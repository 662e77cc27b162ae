#pragma once

#include "platform/base/failure.h"

#include <QString>
#include <QtGlobal>

// The run-time errors the module's routines report through the error routine, with the numbers
// and texts the workstation's run-time gives them, so that log rows read as they always did.
namespace vaduru::RuntimeError {

struct Error {
    qint32 number;
    const char *description; // UTF-8
    QString text() const { return QString::fromUtf8(description); }
};

inline constexpr Error Overflow{6, "Desbordamiento"};
inline constexpr Error DivisionByZero{11, "División por cero"};
inline constexpr Error FileNotFound{53, "No se ha encontrado el archivo"};
inline constexpr Error PermissionDenied{70, "Permiso denegado"};
inline constexpr Error InvalidUseOfNull{94, "Uso no válido de Null"};
inline constexpr Error TypeMismatch{13, "No coinciden los tipos"};

} // namespace vaduru::RuntimeError

namespace vaduru {

// A run-time error raised by the terminal's own code, with its number and text.
class RuntimeFailure : public ui::Failure {
public:
    explicit RuntimeFailure(const RuntimeError::Error &error)
        : ui::Failure(error.number, error.text())
    {
    }
};

} // namespace vaduru
