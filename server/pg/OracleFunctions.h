#pragma once

namespace server::pg {

// The schema "ora": Oracle's functions with Oracle's results on PostgreSQL (an empty text is
// NULL, numbers read and write under the session's national settings, division and
// concatenation as Oracle does them), for the translated statements to call.
const char* oracleFunctionsSql();

} // namespace server::pg
