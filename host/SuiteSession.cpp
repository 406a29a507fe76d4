#include "host/SuiteSession.h"
#include "server/ScopeExit.h"

#include "server/SqlExec.h"
#include "server/SuiteServer.h"

namespace host {

SuiteSession::SuiteSession(const QString& path, bool create, int company, const QString& user)
{
    server::SessionOptions options;
    options.create = create;
    options.user = user;
    m_db = server::openSession(path, options);
    auto closeAgain = server::onFailure([this] { server::closeSession(m_db); });
    server::exec(m_db, "SELECT VORTA_SET_NLS_PARAMETERS()");
    if (company > 0) server::exec(m_db, QString("SELECT VORTA_PKG_VORTA_SET_EMPRESA(%1)").arg(company));
}

SuiteSession::~SuiteSession()
{
    server::closeSession(m_db);
}

} // namespace host
