// The balance brought forward of a break or of a break's attribute, and the classification
// number the classification bounds compare.

#include "ledger/LedgerBook.h"

#include <QRegularExpression>

namespace ledger {

namespace {

// A decimal number written with the comma: digits, at most one comma, a sign in front.
double readWithComma(const QString& text)
{
    static const QRegularExpression number("^[+-]?\\d+(,\\d+)?$");
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return 0;
    return QString(t).replace(',', '.').toDouble();
}

} // namespace

double LedgerBook::ClassificacaoParaNumero(const QString& classificacao)
{
    const qsizetype p = classificacao.indexOf('.') + 1; // 1-based, 0 when there is none
    if (p < 2) return readWithComma(classificacao);
    return readWithComma(classificacao.left(p - 1) + ',' + classificacao.mid(p - 1).remove('.'));
}

void LedgerBook::Pesquisa_Saldo_Anterior(Source source, Scope scope)
{
    db::Query& q = data.Q_Saldo_Anterior;
    db::Query& row = source == Source::Resumo ? data.Q_Resumo : detailedRows(source);
    q.close();
    q.param("codigo_empresa").value = request.company;
    q.param("data_inicial").value = request.from ? db::Value(*request.from) : db::Value();
    for (const char* p :
         {"conta", "conta2", "objeto", "objeto2", "codigo_analitico", "codigo_analitico2", "origem_analitica",
          "classificacao_inicial", "classificacao_final", "Atributo1", "Atributo2", "Atributo3",
          "codigo_atributo_um_objeto", "codigo_atributo_dois_objeto", "codigo_atributo_tres_objeto"})
        q.param(p).clear();

    // the attribute: the window's filter for a break, the row's own code for an attribute
    for (const AttributeLevel& level : attributeLevels) {
        q.param(level.flagParameter).value = 0.0;
        q.param(level.codeColumn).value = 0.0;
    }
    if (request.attributePanelVisible && request.attributeLevel >= 0 && request.attributeLevel < attributeLevelCount) {
        const int n = request.attributeLevel;
        q.param(attributeLevels[n].flagParameter).value = 1.0;
        double code = request.attributeCodes[size_t(n)];
        if (scope == Scope::Attribute)
            code = source == Source::Resumo ? row.field("CODIGO_ATRIBUTO_OBJETO").asDouble()
                                            : row.field(attributeLevels[n].codeColumn).asDouble();
        q.param(attributeLevels[n].codeColumn).value = code;
    }

    // the break's own key
    switch (request.kind) {
    case Kind::Account:
        q.param("conta").value = row.field("QUEBRA").asString().trimmed().toDouble();
        q.param("conta2").value = q.param("conta").value;
        break;
    case Kind::CostObject:
        q.param("objeto").value = row.field("QUEBRA").asString().trimmed().toDouble();
        q.param("objeto2").value = q.param("objeto").value;
        break;
    case Kind::Analytic:
        q.param("origem_analitica").value =
            originCode(request.origin).isEmpty() ? db::Value() : db::Value(originCode(request.origin));
        q.param("codigo_analitico").value = row.field("CODIGO_ANALITICO").value();
        q.param("codigo_analitico2").value = row.field("CODIGO_ANALITICO").value();
        break;
    case Kind::Classification: {
        QString classification;
        if (source == Source::Relatorio2) {
            classification = row.field("CLASSIFICACAO").asString();
        } else if (request.order == 1) {
            // in alphabetical order ORDEM holds a name: the classification heads the caption
            classification = row.field("DESCRICAO_QUEBRA").asString().section(' ', 0, 0);
        } else {
            classification = row.field("ORDEM").asString();
        }
        q.param("classificacao_inicial").value = ClassificacaoParaNumero(classification);
        q.param("classificacao_final").value = q.param("classificacao_inicial").value;
        break;
    }
    }

    // the window's filters replace the same dimension
    if (request.filterAccount) {
        q.param("conta").value = request.filterAccountFrom;
        q.param("conta2").value = request.filterAccountTo;
    }
    if (request.filterObject) {
        q.param("objeto").value = request.filterObjectFrom;
        q.param("objeto2").value = request.filterObjectTo;
    }
    if (request.filterAnalytic) {
        const QString origin = originCode(request.filterOrigin);
        q.param("origem_analitica").value = origin.isEmpty() ? db::Value() : db::Value(origin);
        q.param("codigo_analitico").value = request.filterAnalyticFrom;
        q.param("codigo_analitico2").value = request.filterAnalyticTo;
    }
    // A break of cost objects is one object: its lines are its own items, so its balance is its
    // own too. Its children, included in the selection, are breaks of their own.
    data.openSaldoAnterior(request.kind == Kind::CostObject ? false : data.includeChildObjects);
}

double LedgerBook::saldoAnterior()
{
    db::Query& q = data.Q_Saldo_Anterior;
    if (!q.isOpen() || q.isEmpty()) return 0;
    return q.field("SALDO_ANTERIOR").asDouble(); // NULL reads as 0
}

} // namespace ledger
