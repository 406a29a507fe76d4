#pragma once

namespace server::pg {

// The schema "ora": Oracle's functions with Oracle's results on PostgreSQL (an empty text is
// NULL, numbers read and write under the session's national settings, division and
// concatenation as Oracle does them), for the translated statements to call.
const char* oracleFunctionsSql();
// The part of them the server inlines into a statement, as replacements of what an earlier
// release wrote in PL/pgSQL (see upgradeRoutines).
const char* inlinedOracleFunctionsSql();

} // namespace server::pg
