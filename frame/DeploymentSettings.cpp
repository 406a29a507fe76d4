/*
 * Collects the connection settings afresh on each read, letting a non-empty environment variable
 * override the ini file's value.
 */
#include "frame/DeploymentSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace frame {

DeploymentSettings DeploymentSettings::read()
{
    DeploymentSettings s;
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    QSettings ini(dir + "/livros.ini", QSettings::IniFormat);
    // A variable set to an empty text counts as unset, so it cannot blank out a value from the
    // file. A key missing in both places gives an empty string.
    auto setting = [&](const char* env, const char* key) {
        QString v = qEnvironmentVariable(env);
        return v.isEmpty() ? ini.value(QString("conexao/") + key).toString() : v;
    };
    s.serverName = setting("LIVROS_SERVER_NAME", "servidor");
    s.userName = setting("LIVROS_USER_NAME", "usuario");
    s.password = setting("LIVROS_PASSWORD", "senha");
    s.rolePassword = setting("LIVROS_ROLE_PASSWORD", "senha_papel");
    return s;
}

} // namespace frame
