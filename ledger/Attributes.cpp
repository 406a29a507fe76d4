// The cost-object attributes as the window shows them: the names of their levels and the
// description of a chosen code.

#include "ledger/LedgerBook.h"

#include "db/Database.h"
#include "frame/Helpers.h"

namespace ledger {

QString LedgerBook::attributeDescription(int level, double code)
{
    if (code == 0) return QString("<Todos>");
    const AttributeLevel& attribute = attributeLevels[level];
    return frame::ConsultaValor(attribute.table, "descricao", attribute.codeColumn, QString(),
                                frame::TaggedValue::real(code))
        .toString();
}

void LedgerBook::describeAttributes(LedgerRequest& r)
{
    db::Query config(m_database);
    config.setSql(LedgerDataSets::sql("configuracao_atributos"));
    config.open();
    static const char* const names[] = {"nome_atributo_um_obj_custo", "nome_atributo_dois_obj_custo",
                                        "nome_atributo_tres_obj_custo"};
    for (int n = 0; n < attributeLevelCount; ++n) {
        r.attributeNames[size_t(n)] = config.isEmpty() ? QString() : config.field(names[n]).asString();
        r.attributeDescriptions[size_t(n)] = attributeDescription(n, r.attributeCodes[size_t(n)]);
    }
}

} // namespace ledger
