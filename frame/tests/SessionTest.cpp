// Adoption of the host's connection, the session settings it leaves, the language, and the
// connection the module opens by itself.

#include "db/Query.h"
#include "frame/DataModule.h"
#include "frame/Helpers.h"
#include "frame/ModalUi.h"
#include "server/SqlExec.h"
#include "server/SuiteServer.h"
#include "server/testing/QtPrinters.h"
#include "server/testing/SmallSuite.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace frame;
using server::testing::scalar;
using server::testing::SmallSuite;

namespace {

class SessionTest : public ::testing::Test
{
protected:
    SmallSuite host;
    TDataModule_Library module;

    void leave(const QString& values) { server::exec(host.db, "INSERT INTO VORTA_VORTA_SESSION VALUES " + values); }
};

TEST_F(SessionTest, AdoptionConsumesTheSessionSettingsInOrder)
{
    leave("('*BDE*LANGUAGE', '3', 2), ('*BDE*DEFAULT COMPANY', '5', 1), ('OUTRO', 'fica', 0), "
          "('*BDE*A*BDE*B', 'x', 3)");
    QSignalSpy changed(&module.siLangDispatcher_Main, &LanguageDispatcher::languageChanged);
    module.adopt(host.db);
    EXPECT_EQ(module.Database1.params(), (QStringList{"DEFAULT COMPANY=5", "LANGUAGE=3", "AB=x"}));
    EXPECT_EQ(module.siLangDispatcher_Main.activeLanguage(), 3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(scalar(host.db, "SELECT GROUP_CONCAT(NAME) FROM VORTA_VORTA_SESSION"), "OUTRO");
    EXPECT_TRUE(module.Database1.isAdopted());

    // A later adoption without fresh rows: an empty list and Portuguese.
    module.adopt(host.db);
    EXPECT_TRUE(module.Database1.params().isEmpty());
    EXPECT_EQ(module.siLangDispatcher_Main.activeLanguage(), 1);
}

TEST_F(SessionTest, ALanguageThatIsNotANumberSelectsPortuguese)
{
    leave("('*BDE*LANGUAGE', 'ingles', 1)");
    module.adopt(host.db);
    EXPECT_EQ(module.siLangDispatcher_Main.activeLanguage(), 1);
}

TEST_F(SessionTest, QtsOwnDialogsSpeakTheSessionsLanguage)
{
    const struct
    {
        int language;
        const char* saveAs;
        const char* missing;
    } cases[] = {
        {1, "Salvar como", "Não existe o arquivo ou pasta"},
        {2, "Guardar como", "No hay ningún fichero o directorio con ese nombre"},
        {3, "Save As", "No such file or directory"},
        {1, "Salvar como", "Não existe o arquivo ou pasta"}, // and back, the Spanish catalogue gone
    };
    for (const auto& c : cases) {
        module.siLangDispatcher_Main.setActiveLanguage(c.language);
        EXPECT_EQ(QApplication::translate("QFileDialog", "Save As"), QString::fromUtf8(c.saveAs)) << c.language;
        EXPECT_EQ(QApplication::translate("QIODevice", "No such file or directory"), QString::fromUtf8(c.missing));
    }
}

TEST_F(SessionTest, ASecondAdoptionClosesTheOpenDataSetsFirst)
{
    module.adopt(host.db);
    db::Query open(module.Database1);
    open.setSql("SELECT * FROM DUAL");
    open.open();
    SmallSuite other;
    module.adopt(other.db);
    EXPECT_FALSE(open.isOpen());
    EXPECT_EQ(NomeEmpresa(1), "ALFA COMERCIO LTDA"); // runs on the new handle
    // the first host's handle was only detached
    EXPECT_EQ(scalar(host.db, "SELECT COUNT(*) FROM DUAL"), "1");
}

// Before any adoption a query makes the module open its own connection, which runs the
// after-connect steps: the role, the national settings, the default company.
TEST(OwnConnection, RunsTheAfterConnectSteps)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("suite.db");
    sqlite3* seed = server::openSession(path);
    SmallSuite::fill(seed);
    server::exec(seed, "INSERT INTO VORTA_PAPEL VALUES ('VORTA_USER', "
                       "'" + QCryptographicHash::hash("segredo", QCryptographicHash::Sha256).toHex()
                           + "')");
    server::closeSession(seed);

    qputenv("LIVROS_ROLE_PASSWORD", "errada");
    {
        TDataModule_Library module;
        module.Database1.setParams({"SERVER NAME=" + path, "DEFAULT COMPANY=3"});
        try {
            EmpresaAtual();
            ADD_FAILURE() << "connected with a wrong role password";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("ORA-01979")) << e.what();
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains("errada")); // the secret is not shown
        }
    }
    qputenv("LIVROS_ROLE_PASSWORD", "segredo");
    {
        TDataModule_Library module;
        module.Database1.setParams({"SERVER NAME=" + path, "DEFAULT COMPANY=3"});
        EXPECT_EQ(EmpresaAtual().toInt(), 3);
        db::Query q;
        q.setSql("SELECT TO_NUMBER('1,5') * 2 N FROM DUAL"); // the suite's decimal comma
        q.open();
        EXPECT_DOUBLE_EQ(q.field("N").asDouble(), 3.0);
    }
    {
        TDataModule_Library module; // DEFAULT COMPANY missing: company 1
        module.Database1.setParams({"SERVER NAME=" + path});
        EXPECT_EQ(EmpresaAtual().toInt(), 1);
    }
    qunsetenv("LIVROS_ROLE_PASSWORD");
}

TEST(Localizer, ReadsTheToolkitTextsBesideTheHostProgram)
{
    const QString file = QCoreApplication::applicationDirPath() + "/" + TDataModule_Library::localizerFile;
    {
        TDataModule_Library module;
        EXPECT_FALSE(module.cxLocalizer.isActive());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Portuguese]\nGroup By Box=Arraste aqui o cabeçalho de uma coluna\nCancel=Desistir\nOK=Certo\n"
            "[English]\n");
    f.close();
    {
        TDataModule_Library module;
        EXPECT_TRUE(module.cxLocalizer.isActive());
        EXPECT_EQ(module.cxLocalizer.text("Group By Box"), QString::fromUtf8("Arraste aqui o cabeçalho de uma coluna"));
        EXPECT_EQ(module.cxLocalizer.text("Customize"), "Customize");
        // Qt's own buttons and the module's boxes take the site's words, over the catalogues of
        // any language chosen since
        module.siLangDispatcher_Main.setActiveLanguage(1);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Desistir");
        EXPECT_EQ(ModalUi::buttonCaption(ModalUi::Button::Ok), "Certo");
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Salvar como"); // not in the file
    }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel"); // gone with the module
    QFile::remove(file);
}

} // namespace
