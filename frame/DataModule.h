#pragma once

#include "db/Database.h"
#include "frame/LanguageDispatcher.h"
#include "frame/Localizer.h"

#include <QObject>
#include <QString>
#include <memory>

struct sqlite3;

namespace frame {

// The data module: the connection Database1 (published as the alias "Data_Base") on which
// every query of the module runs, the language dispatcher and the toolkit's text localizer.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    // Runs the creation handler: loads the localizer file from the host program's folder.
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override; // closes Database1: an adopted handle is only detached

    db::Database Database1;
    LanguageDispatcher siLangDispatcher_Main;
    Localizer cxLocalizer;

    static constexpr const char* alias = "Data_Base";
    static constexpr const char* localizerFile = "traducaodevexpress.ini";

    // DBSync's adoption of the host's connection, session settings and language.
    void adopt(void* hostHandle); // an SQLite connection or a server session

    // Reads the "*BDE*" session settings the host left, in their order, as NAME=VALUE lines,
    // and deletes them.
    QString LeParametrosSessao();

    void SetEmpresa(double codigo_empresa);

    // The parameter list a self-opened connection starts with.
    static QStringList storedParameters();

private:
    void Database1AfterConnect(db::Database& database);
    void installSiteTexts();

    std::unique_ptr<Localizer::SiteTexts> m_siteTexts; // over the language's catalogues
};

// The module-wide data module (set while it exists).
extern TDataModule_Library* DataModule_Library;

} // namespace frame
