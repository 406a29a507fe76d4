#pragma once

namespace server::pg {

// The suite's routines as server functions, each named after its package and routine
// (VORTA_FIS.PKG_RAZAO_CONTABIL.SALDO_ANTERIOR is vorta_fis.pkg_razao_contabil_saldo_anterior),
// computing what the embedded server's routines compute. Session state (the company, the
// national settings, the roles enabled) lives in the session's settings (set_config).
const char* suiteRoutinesSql();

// The names of those settings ("vorta.empresa", ...): what a session that is opened again sets
// again.
const char* const sessionSettingNames[] = {"vorta.empresa", "vorta.nls_decimal", "vorta.nls_group",
                                           "vorta.nls_date_format", "vorta.roles"};

} // namespace server::pg
