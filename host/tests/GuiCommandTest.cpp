// livros gui where no display is: the arguments are read and the lack of a display said before
// the toolkit starts (it would end the process without a word).

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(GuiCommand, WithoutADisplayItReadsItsArgumentsAndSaysWhatIsMissing)
{
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) noDisplay.remove(name);
    struct Case
    {
        QStringList args;
        int code;
        const char* said;
    };
    const Case cases[] = {
        {{"--help"}, 0, "uso: livros gui"},
        {{"bogus"}, 2, "informe ledger, journal ou ecd"},
        {{"--db", "nao-existe.db", "ledger"}, 2, "banco de dados não encontrado"},
        {{"--language", "9", "ledger"}, 2, "--language"},
        {{"--db", LIVROS_EXECUTABLE, "ledger"}, 1, "nenhuma tela disponível"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess p;
        p.setProcessEnvironment(noDisplay);
        p.start(LIVROS_EXECUTABLE, QStringList{"gui"} + c.args);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.code);
        const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    }
}

} // namespace
