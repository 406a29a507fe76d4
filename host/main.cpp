// livros: the host program of the official-books module and its batch command line.

#include "db/DatabaseError.h"
#include "host/Arguments.h"
#include "host/SqlCommand.h"
#include "server/SqlExec.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

const char* const usage = "uso: livros COMANDO [opções]\n"
                          "comandos:\n"
                          "  sql       executa um comando SQL no banco de dados da suíte\n"
                          "use \"livros COMANDO --help\" para as opções de cada comando\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h") {
        out << usage;
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == "sql") return host::runSqlCommand(args, out, err);
        throw host::UsageError("comando desconhecido: " + command);
    } catch (const host::UsageError& e) {
        err << "livros " << command << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "erro: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}
