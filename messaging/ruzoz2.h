#pragma once

/* ruzoz2: carries the terminal's messaging records to the exchange's server.
 * Each call opens a connection to address:port, sends one request and waits for the server's
 * 16-bit reply: 1 accepted, any other value a reply code. An unreachable server gives 0, a server
 * that does not answer within DUD2_MESSAGING_TIMEOUT_MS milliseconds (default 30000) gives 79.
 * Calls block the calling thread. Records and length arrays are read, never written. */

#include <stdint.h>

#if defined(RUZOZ2_BUILDING)
#define RUZOZ2_EXPORT __attribute__((visibility("default")))
#else
#define RUZOZ2_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Session record (64 bytes, 7 lengths) with its session code and flag. */
RUZOZ2_EXPORT int16_t enviar_datos(const char *record, const int32_t *longitudes, const char *server, int32_t port,
                                   int32_t code, int32_t flag);
/* Order record (299 bytes, 47 lengths). */
RUZOZ2_EXPORT int16_t enviar_orden(const char *record, const int32_t *longitudes, const char *server, int32_t port,
                                   int32_t flag);
/* Signal record (28 bytes, 4 lengths). */
RUZOZ2_EXPORT int16_t enviar_senal(const char *record, const int32_t *longitudes, const char *server, int32_t port,
                                   int32_t flag);
/* Auction record (121 bytes, 14 lengths). */
RUZOZ2_EXPORT int16_t enviar_subasta(const char *record, const int32_t *longitudes, const char *server, int32_t port,
                                     int32_t flag);
/* Link check: 1 when the server answers. */
RUZOZ2_EXPORT int16_t esta_conectado(const char *server, int32_t port);

#ifdef __cplusplus
}
#endif
