#pragma once

struct sqlite3_context;
struct sqlite3_value;

namespace db {

// fqx_siguiente_numorp(fecha): hands out the next previous-offer number of that date
// ("yyyy-MM-dd", as SQLite keeps dates), past the highest handed out and the highest stored, and
// keeps it as handed out; Null when the date has no number left within the 32-bit range.
void fqxSiguienteNumorp(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace db
