#pragma once

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

// The statements of one connection's functions, prepared at first use and reset after each call.
class StatementCache {
public:
    enum Slot { AdjustmentUnit, EarliestOperatorType, Holiday, T0Cutoff, PrimarySales, PrimaryPrice, SlotCount };

    explicit StatementCache(sqlite3 *handle)
        : m_handle(handle)
    {
    }
    ~StatementCache() { release(); }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The slot's statement, ready to bind; null when it cannot be prepared (the error is the
    // function's result then).
    sqlite3_stmt *statement(sqlite3_context *context, Slot slot, const char *sql);
    void release();

private:
    sqlite3 *m_handle;
    sqlite3_stmt *m_statements[SlotCount] = {};
};

// fqx_ajuste_total(valorx, monto): the total of a level with several offers, adjusted down to a
// whole number of the unit in tqx_unidad_ajuste; without a unit, the total to the cent.
void fqxAjusteTotal(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_tipo_ope(codmer, valorx, precio): the operator type of the earliest pending order of that
// price level, Null when there is none.
void fqxTipoOpe(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace db
