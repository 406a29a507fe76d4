/*
 * Opens one of the module's report windows the way the suite would. checkGuiCommand does the tests
 * that must come before the toolkit starts, and runGuiCommand repeats them before it acts; both
 * parse with guiArguments, so they accept the same options. The order of the run matters: session,
 * settings rows, library, DBSync, window, LibExit. The settings and the module use the same
 * session handle, which has to stay open until the module has finished.
 */
#include "host/GuiCommand.h"

#include "db/Database.h"
#include "db/Query.h"
#include "host/Arguments.h"
#include "host/ModuleLibrary.h"
#include "host/SuiteSession.h"
#include "server/SqlExec.h"
#include "server/pg/PgSession.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace host {

namespace {

const char* const usage = "uso: livros gui [--db ARQUIVO] [--language 1|2|3] [--company N] [--user NOME] [--modeless]\n"
                          "                [--library CAMINHO] (ledger|journal|ecd)\n"
                          "  abre o Razão Contábil (ledger), o Diário Geral (journal) ou o Diário Geral digital\n"
                          "  (ecd) como a suíte os abre\n"
                          "  --db        banco de dados da suíte (padrão: out/demo.db)\n"
                          "  --language  1 português, 2 espanhol, 3 inglês\n"
                          "  --company   empresa da sessão (padrão 1)\n"
                          "  --modeless  abre a janela sem modalidade\n";

// The settings the suite's host leaves for the module, one "*BDE*" row per connection
// parameter, in order.
void leaveSessionSettings(void* hostHandle, const QStringList& parameters)
{
    // Works on the host's own handle, the one DBSync later passes to the module, so the rows are
    // written in the session the module will use.
    db::Database database;
    database.adoptHostHandle(hostHandle);
    db::Query insert(database);
    insert.setSql("INSERT INTO VORTA.VORTA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:nome, :valor, :ordem)");
    int order = 0;
    for (const QString& p : parameters) {
        // Split at the first equals sign, so a server address that contains others stays whole. As
        // third parameter, "LANGUAGE=2" is stored as name "*BDE*LANGUAGE", value "2" and order 3.
        const qsizetype eq = p.indexOf('=');
        insert.param("nome").value = "*BDE*" + p.left(eq);
        insert.param("valor").value = p.mid(eq + 1);
        insert.param("ordem").value = ++order;
        insert.execute();
    }
}

} // namespace

namespace {

Arguments guiArguments(const QStringList& args)
{
    return Arguments(args, {"db", "language", "company", "user", "library"}, {"help", "modeless"});
}

} // namespace

int checkGuiCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const Arguments a = guiArguments(args);
    if (a.has("help")) {
        out << usage;
        return 0;
    }
    if (a.positional().size() != 1 || !QStringList{"ledger", "journal", "ecd"}.contains(a.positional()[0]))
        throw UsageError("informe ledger, journal ou ecd");
    const int language = a.integer("language", 1);
    if (language < 1 || language > 3) throw UsageError("--language deve ser 1, 2 ou 3");
    // The result is dropped; the call makes the text of --company be read as a number now, before
    // the toolkit starts.
    a.integer("company", 1);
    const QString path = a.value("db", "out/demo.db");
    // Only a file can be looked up here; a server address passes and is first tried when the
    // session opens.
    if (!server::pg::isServerUri(path) && !QFileInfo::exists(path))
        throw UsageError("banco de dados não encontrado: " + path + " (crie-o com livros demo-db)");
    // the toolkit ends the process without a word when it finds no display
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // With no platform named, either display will do: the run is refused only when DISPLAY and
    // WAYLAND_DISPLAY are both empty. A named platform needs its own, so "xcb" with only
    // WAYLAND_DISPLAY set is refused. "offscreen" matches neither and passes.
    const bool x11 = platform.isEmpty() || platform.startsWith("xcb"), wayland = platform.startsWith("wayland");
    if ((x11 && qEnvironmentVariableIsEmpty("DISPLAY")
         && (!platform.isEmpty() || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        || (wayland && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))) {
        err << QString::fromUtf8("livros gui: nenhuma tela disponível para as janelas (DISPLAY não definido); "
                                 "rode numa sessão gráfica ou com QT_QPA_PLATFORM=offscreen\n");
        return 1;
    }
    return -1;
}

int runGuiCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Help gives 0 and a missing display 1, and both end the run here; only -1 goes on to the
    // windows.
    if (const int refused = checkGuiCommand(args, out, err); refused >= 0) return refused;
    const Arguments a = guiArguments(args);
    const int language = a.integer("language", 1);
    const int company = a.integer("company", 1);
    const QString path = a.value("db", "out/demo.db");

    // The caller must already have created the application. The cast gives null when there is
    // none, or when it is a console application without windows.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) throw std::runtime_error("livros gui precisa da aplicação de janelas");
    // Closing a window must not end the application by itself; the modeless branch below asks for
    // that explicitly.
    app->setQuitOnLastWindowClosed(false);

    // The session gets the path as given, password included, because it has to connect with it.
    SuiteSession session(path, false, company, a.value("user"));
    // a server's password stays out of the settings the module keeps
    const QString server =
        server::pg::isServerUri(path) ? server::pg::withoutPassword(path) : QFileInfo(path).absoluteFilePath();
    // Written before the library is loaded and synchronised, so the settings are in place when the
    // module receives the handle. The list's order becomes the order number of each row.
    leaveSessionSettings(session.handle(),
                         {"SERVER NAME=" + server, "USER NAME=" + a.value("user"),
                          "LANGUAGE=" + QString::number(language), "DEFAULT COMPANY=" + QString::number(company)});
    // Declared after the session, so it is destroyed before it.
    ModuleLibrary module(a.value("library", ModuleLibrary::defaultPath()));
    module.DBSync(nullptr, session.handle(), nullptr);
    const bool modal = !a.has("modeless");
    // A modal window needs no event loop here: LibExit follows as soon as the call returns.
    if (a.positional()[0] == "ledger") module.Ex_F_RelRazaoContabil(nullptr, modal ? 1 : 0);
    else if (a.positional()[0] == "ecd") module.Ex_F_GeraECD(nullptr, modal ? 1 : 0);
    else module.Ex_F_RelDiarioGeral(nullptr, modal ? 1 : 0);
    // A modeless window needs the application's loop to keep running, so the quit signal is
    // connected before exec() blocks.
    if (!modal) {
        // run until the user closes the module's last window
        QObject::connect(app, &QGuiApplication::lastWindowClosed, app, &QCoreApplication::quit);
        app->exec();
    }
    // Called once the window is done with, while the library and the session are both still alive.
    module.LibExit();
    (void)err;
    return 0;
}

} // namespace host
