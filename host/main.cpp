// livros: the host program of the official-books module and its batch command line.

#include "db/DatabaseError.h"
#include "host/Arguments.h"
#include "host/ClosingCommand.h"
#include "host/DemoDbCommand.h"
#include "host/EcdCommand.h"
#include "host/GuiCommand.h"
#include "host/JournalCommand.h"
#include "host/LedgerCommand.h"
#include "host/SignCommand.h"
#include "host/SqlCommand.h"
#include "report/OutputFile.h"
#include "server/SqlExec.h"

#include <QApplication>
#include <QStringDecoder>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

const char* const usage = "uso: livros COMANDO [opções]\n"
                          "comandos:\n"
                          "  gui       abre o Razão Contábil ou o Diário Geral como a suíte os abre\n"
                          "  ledger    gera o Razão Contábil em lote (PDF, páginas ou texto delimitado)\n"
                          "  journal   gera o Diário Geral em lote (PDF, páginas ou texto delimitado)\n"
                          "  encerramento  grava ou desfaz o encerramento do exercício (contas de resultado)\n"
                          "  assinar   acrescenta a assinatura de um signatário a um livro em PDF\n"
                          "  ecd       grava o Diário Geral digital (ECD) para o SPED, conferido antes\n"
                          "  demo-db   escreve um banco de dados de demonstração\n"
                          "  sql       executa um comando SQL no banco de dados da suíte\n"
                          "use \"livros COMANDO --help\" para as opções de cada comando\n";

// The first argument that is not UTF-8 text, or 0. A path whose bytes are not would be read
// with replacement characters and name another file: it is refused rather than changed.
int firstArgumentNotUtf8(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)QString(utf8(QByteArrayView(argv[i])));
        if (utf8.hasError()) return i;
    }
    return 0;
}

} // namespace

// Ctrl+C, a closed terminal or a kill: the files being written go, then the signal ends the
// program as it would have (a temporary file left would be a half-written book beside its place).
extern "C" void stopOnSignal(int signal)
{
    report::OutputFile::removeUnfinished();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

int main(int argc, char** argv)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, stopOnSignal);
    if (const int bad = firstArgumentNotUtf8(argc, argv)) {
        std::fprintf(stderr,
                     "livros: o argumento %d não é texto UTF-8 (um nome de arquivo com bytes de outra codificação?); "
                     "renomeie o arquivo ou a pasta para um nome em UTF-8\n",
                     bad);
        return 2;
    }
    // Windows need the desktop's application; batch commands run without a display.
    const bool windows = argc > 1 && std::strcmp(argv[1], "gui") == 0;
    if (windows) {
        // the arguments and the display are checked before the toolkit starts
        QTextStream out(stdout), err(stderr);
        QStringList args;
        for (int i = 2; i < argc; ++i) {
            // the toolkit's own options are the toolkit's; -platform and -display say where the
            // windows go
            const QByteArray a = argv[i];
            static const QList<QByteArray> withValue{"-platform",        "-display",      "-style",      "-stylesheet",
                                                     "-session",         "-plugin",       "-geometry",   "-title",
                                                     "-qwindowgeometry", "-qwindowtitle", "-qwindowicon"};
            if (withValue.contains(a) && i + 1 < argc) {
                if (a == "-platform") qputenv("QT_QPA_PLATFORM", argv[i + 1]);
                if (a == "-display") qputenv("DISPLAY", argv[i + 1]);
                ++i;
                continue;
            }
            if (a == "-reverse" || a == "-nograb" || a == "-dograb" || a == "-sync" || a == "-widgetcount") continue;
            args << QString::fromLocal8Bit(a);
        }
        try {
            if (const int code = host::checkGuiCommand(args, out, err); code >= 0) return code;
        } catch (const host::UsageError& e) {
            err << "livros gui: " << e.what() << "\n";
            return 2;
        }
    }
    std::unique_ptr<QCoreApplication> app(windows ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h") {
        out << usage;
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == "sql") return host::runSqlCommand(args, out, err);
        if (command == "demo-db") return host::runDemoDbCommand(args, out, err);
        if (command == "gui") return host::runGuiCommand(args, out, err);
        if (command == "ledger") return host::runLedgerCommand(args, out, err);
        if (command == "journal") return host::runJournalCommand(args, out, err);
        if (command == "encerramento") return host::runClosingCommand(args, out, err);
        if (command == "assinar") return host::runSignCommand(args, out, err);
        if (command == "ecd") return host::runEcdCommand(args, out, err);
        throw host::UsageError("comando desconhecido: " + command);
    } catch (const host::UsageError& e) {
        err << "livros " << command << ": " << e.what() << "\n";
        return 2;
    } catch (const std::bad_alloc&) {
        err << QString::fromUtf8("erro: memória insuficiente para concluir o trabalho\n");
        return 1;
    } catch (const std::exception& e) {
        err << "erro: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}
