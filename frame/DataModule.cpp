/*
 * Sets up the module's database connection and its texts, and prepares each session before queries
 * use it. The constructor publishes the connection under its alias, gives it the stored parameters
 * and hooks the session set-up that follows a connect: role, national settings, company. A host
 * can instead hand over its own connection through adopt(), which replaces the stored parameters
 * with the settings the host left in a session table and takes the language from them. The site
 * texts are a translator kept above the language catalogues, so they are installed again after
 * each language change.
 */
#include "frame/DataModule.h"

#include "db/Query.h"
#include "frame/DeploymentSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace frame {

TDataModule_Library* DataModule_Library = nullptr;

// The parameters and the connect hook are in place before anything here can open the connection.
TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner)
{
    setObjectName("DataModule_Library");
    db::Database::setAlias(alias, &Database1);
    Database1.setParams(storedParameters());
    Database1.afterConnect = [this](db::Database& d) { Database1AfterConnect(d); };

    // creation handler
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString file = dir + "/" + localizerFile;
    // If the file is missing or does not load, the localizer is not activated, no translator is
    // installed and language changes are not followed.
    if (QFileInfo::exists(file) && cxLocalizer.loadFromFile(file)) {
        cxLocalizer.setLanguageIndex(1);
        cxLocalizer.setActive(true);
        installSiteTexts();
        // the catalogues of a new language go over it: it goes back on top of them
        connect(&siLangDispatcher_Main, &LanguageDispatcher::languageChanged, this, [this] { installSiteTexts(); });
    }
}

TDataModule_Library::~TDataModule_Library()
{
    // The application holds only a plain pointer to the translator, so it is taken out while the
    // object still exists.
    if (m_siteTexts) QCoreApplication::removeTranslator(m_siteTexts.get());
    Database1.close();
}

// Qt asks the most recently installed translator first. Removing and installing the same object
// again therefore moves it above catalogues loaded since; the object itself is created only once.
void TDataModule_Library::installSiteTexts()
{
    // Translators belong to the application object; without one there is nothing to install into.
    if (!QCoreApplication::instance()) return;
    if (m_siteTexts) QCoreApplication::removeTranslator(m_siteTexts.get());
    else m_siteTexts = std::make_unique<Localizer::SiteTexts>(cxLocalizer);
    QCoreApplication::installTranslator(m_siteTexts.get());
}

// The deployment's settings are read anew on each call, but Database1 takes them only at
// construction. DEFAULT COMPANY is read back by the connect hook.
QStringList TDataModule_Library::storedParameters()
{
    DeploymentSettings s = DeploymentSettings::read();
    return {"SERVER NAME=" + s.serverName,
            "USER NAME=" + s.userName,
            "PASSWORD=" + s.password,
            "NET PROTOCOL=TNS",
            "OPEN MODE=READ/WRITE",
            "SCHEMA CACHE SIZE=8",
            "LANGDRIVER=BLLT1PT0",
            "SQLQRYMODE=SERVER",
            "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
            "SCHEMA CACHE TIME=-1",
            "MAX ROWS=-1",
            "BATCH COUNT=200",
            "ENABLE SCHEMA CACHE=FALSE",
            "SCHEMA CACHE DIR=",
            "ENABLE BCD=FALSE",
            "ENABLE INTEGERS=FALSE",
            "LIST SYNONYMS=NONE",
            "ROWSET SIZE=20",
            "BLOBS TO CACHE=6144",
            "BLOB SIZE=8192",
            "DEFAULT COMPANY=1"};
}

void TDataModule_Library::Database1AfterConnect(db::Database& database)
{
    // 1. the suite's role, with the password the deployment keeps (bound, never written in SQL)
    {
        db::Query q(database);
        q.setSql("BEGIN DBMS_SESSION.SET_ROLE(:papel); END;");
        const QString password = DeploymentSettings::read().rolePassword;
        // Without a configured password the role is named alone; otherwise the password clause is
        // part of the same bound value. It is read at each connect, so a changed setting applies
        // from the next one.
        q.param("papel").value = password.isEmpty() ? QString("VORTA_USER") : "VORTA_USER IDENTIFIED BY " + password;
        q.execute();
    }
    // 2. national settings
    {
        db::Query q(database);
        q.setSql("BEGIN VORTA.SET_NLS_PARAMETERS; END;");
        q.execute();
    }
    // 3. the default company
    {
        bool ok = false;
        double company = database.param("DEFAULT COMPANY").toDouble(&ok);
        db::Query q(database);
        q.setSql("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;");
        // A company parameter that is not a number falls back to company 1.
        q.param("empresa").value = ok ? company : 1.0;
        q.execute();
    }
}

// The handle is attached twice: first to read the host's settings through it, then, after a detach
// during which the parameters are replaced, for lasting use.
void TDataModule_Library::adopt(void* hostHandle)
{
    for (db::Query* q : Database1.queries()) q->close();             // 1. close the data sets
    Database1.close();                                               // 2. detach (never closes the host's)
    Database1.adoptHostHandle(hostHandle);                           // 3. no connect step on adoption
    // Reading also deletes the rows, so this runs once per adoption and the result must be kept
    // until it is set below.
    const QString parameters = LeParametrosSessao();                 // 4.
    Database1.adoptHostHandle(nullptr);                              // 5.
    // Each line ends in a newline, so the split leaves an empty last part, which is skipped.
    Database1.setParams(parameters.split('\n', Qt::SkipEmptyParts)); // 6.
    Database1.adoptHostHandle(hostHandle);                           // 7.
    bool ok = false;                                                 // 8.
    int language = Database1.param("LANGUAGE").toInt(&ok);
    // A LANGUAGE that is not a whole number selects language 1.
    siLangDispatcher_Main.setActiveLanguage(ok ? language : 1);
}

// A row named "*BDE*LANGUAGE" with the value 2 becomes the line "LANGUAGE=2". No matching rows
// give an empty text.
QString TDataModule_Library::LeParametrosSessao()
{
    db::Query q(Database1);
    q.setSql("select * from vorta.vorta_session where name like '*BDE*%' order by n_value");
    q.open();
    QString text;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.field("name").asString();
        name.remove("*BDE*", Qt::CaseSensitive);
        text += name + "=" + q.field("c_value").asString() + "\n";
    }
    q.close();
    db::Query del(Database1);
    // The pattern is the same as in the select, so the rows deleted are those of the kind just
    // read.
    del.setSql("delete vorta.vorta_session where name like '*BDE*%'");
    del.execute();
    return text;
}

// Changes the company of the current session only. The DEFAULT COMPANY parameter stays as it was,
// and a later connect that runs the hook applies that one again.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query q(Database1);
    q.setSql("BEGIN VORTA.PKG_VORTA.SET_EMPRESA(:empresa); END;");
    q.param("empresa").value = codigo_empresa;
    q.execute();
}

} // namespace frame
