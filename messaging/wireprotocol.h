#pragma once

// The frame that ruzoz2 sends to the exchange's server and the server's answer.
// Shared by the library and the exchange simulator; see README.md for the layout.
#include <cstdint>

namespace ruzoz2::wire {

inline constexpr unsigned char kMagic[4] = {'R', 'Z', '2', 1};
inline constexpr int kHeaderSize = 17; // magic, function, code, flag, record size, length count
inline constexpr int kReplySize = 2;

enum class Function : std::uint8_t {
    EnviarDatos = 1,
    EnviarOrden = 2,
    EnviarSenal = 3,
    EnviarSubasta = 4,
    EstaConectado = 5,
};

struct Shape {
    int recordSize;
    int lengthCount;
};

// Every function carries a record of one size with its length array; the link check carries none.
constexpr Shape shapeOf(Function function)
{
    switch (function) {
    case Function::EnviarDatos: return {64, 7};
    case Function::EnviarOrden: return {299, 47};
    case Function::EnviarSenal: return {28, 4};
    case Function::EnviarSubasta: return {121, 14};
    case Function::EstaConectado: return {0, 0};
    }
    return {-1, -1};
}

constexpr const char *nameOf(Function function)
{
    switch (function) {
    case Function::EnviarDatos: return "enviar_datos";
    case Function::EnviarOrden: return "enviar_orden";
    case Function::EnviarSenal: return "enviar_senal";
    case Function::EnviarSubasta: return "enviar_subasta";
    case Function::EstaConectado: return "esta_conectado";
    }
    return "";
}

// Replies the library gives itself, without an answer of the server.
inline constexpr std::int16_t kUnreachable = 0;
inline constexpr std::int16_t kNoConfirmation = 79;
inline constexpr int kDefaultTimeoutMs = 30000;

} // namespace ruzoz2::wire
