#pragma once

struct sqlite3_context;
struct sqlite3_value;

namespace db {

// fqx_cuenta_particion(numsub, fecsub, casa) and fqx_cuenta_particion2(...): how many partitions
// the house entered in the auction of that number and date ("dd/mm/yyyy"), counting only the
// auctions of the repo market, or only those of the primary and secondary markets.
void fqxCuentaParticion(sqlite3_context *context, int argc, sqlite3_value **argv);
void fqxCuentaParticion2(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace db
