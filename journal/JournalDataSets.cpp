#include "journal/JournalDataSets.h"

#include "frame/SqlText.h"

// The SQL texts compiled into the static library are registered on first use.
static void registerJournalTexts()
{
    Q_INIT_RESOURCE(journal);
}

namespace journal {

QStringList JournalDataSets::sql(const QString& name)
{
    static const bool registered = (registerJournalTexts(), true);
    (void)registered;
    return frame::sqlText(":/journal/sql/" + name + ".sql");
}

JournalDataSets::JournalDataSets(db::Database& database)
    : Q_Empresa(database), Q_Filial(database), Q_Id(database), Q_Liberacao(database), Q_Relatorio(database)
{
    Q_Empresa.setSql(sql("Q_Empresa"));
    Q_Filial.setSql(sql("Q_Filial"));
    Q_Id.setSql(sql("Q_Id"));
    Q_Liberacao.setSql(sql("Q_Liberacao"));
    Q_Relatorio.setSql(sql("Q_Relatorio"));
}

} // namespace journal
