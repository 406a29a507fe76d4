#pragma once

#include <QString>
#include <QStringList>

namespace frame {

// What a deployment configures and the module never holds in its code: where its own
// connection goes (server name, login, password) and the password of the suite's database
// role. Read from the environment (LIVROS_SERVER_NAME, LIVROS_USER_NAME, LIVROS_PASSWORD,
// LIVROS_ROLE_PASSWORD) or else from livros.ini beside the host program, section [conexao]
// (servidor, usuario, senha, senha_papel). Secrets are never written to logs or messages.
struct DeploymentSettings
{
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;

    static DeploymentSettings read();
};

} // namespace frame
