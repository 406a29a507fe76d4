#pragma once

#include "db/Query.h"

namespace db {
class Database;
}

namespace journal {

// The data sets of the journal window, with their SQL texts as the window holds them.
class JournalDataSets
{
public:
    explicit JournalDataSets(db::Database& database);

    db::Query Q_Empresa;   // the companies offered, with the header's CNPJ and state registration
    db::Query Q_Filial;    // the branches of the chosen company
    db::Query Q_Id;        // one branch line of the run
    db::Query Q_Liberacao; // the closing-release check
    db::Query Q_Relatorio; // the journal's items

    // A statement of the journal, from the texts compiled into the module.
    static QStringList sql(const QString& name);
};

} // namespace journal
