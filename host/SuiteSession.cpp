#include "host/SuiteSession.h"

#include "server/SqlExec.h"
#include "server/SuiteServer.h"

namespace host {

SuiteSession::SuiteSession(const QString& path, bool create, int company, const QString& user)
{
    server::SessionOptions options;
    options.create = create;
    options.user = user;
    m_db = server::openSession(path, options);
    try {
        server::exec(m_db, "SELECT VORTA_SET_NLS_PARAMETERS()");
        if (company > 0) server::exec(m_db, QString("SELECT VORTA_PKG_VORTA_SET_EMPRESA(%1)").arg(company));
    } catch (...) {
        server::closeSession(m_db);
        throw;
    }
}

SuiteSession::~SuiteSession()
{
    server::closeSession(m_db);
}

} // namespace host
