#pragma once

struct sqlite3_context;
struct sqlite3_value;

namespace db {

// fqx_ajuste_total(valorx, monto): the total of a level with several offers, adjusted down to a
// whole number of the unit in tqx_unidad_ajuste; without a unit, the total to the cent.
void fqxAjusteTotal(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_tipo_ope(codmer, valorx, precio): the operator type of the earliest pending order of that
// price level, Null when there is none.
void fqxTipoOpe(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace db
