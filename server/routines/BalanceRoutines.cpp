// The ledger's balance brought forward (VORTA_FIS.PKG_RAZAO_CONTABIL), computed from the stored
// daily balances (VORTA_FIS.SALDO_CONTA): the sum of the movements of a selection before a day.

#include "base/NumberText.h"
#include "server/routines/Registry.h"
#include "server/routines/SqlValue.h"

#include <QStringList>

namespace server::routines {

namespace {

// Classification 1.01.02.003 as the number 1.0102003: first character, decimal mark, the
// remaining digits. The ledger's SQL compares classifications by this number.
std::optional<double> classificationNumber(const QString& c)
{
    if (c.isEmpty()) return std::nullopt;
    QString rest = c.mid(1);
    rest.remove('.');
    return base::parseOracleNumber(c.left(1) + '.' + rest, '.');
}

void fnClassificationNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        auto c = optText(argv[0], sessionOf(ctx));
        if (!c) return sqlite3_result_null(ctx);
        auto n = classificationNumber(*c);
        if (!n)
            throw RoutineError{QString("ORA-20010: A classificação contábil \"%1\" não pôde ser convertida em número "
                                       "(ORA-01722).")
                                   .arg(*c)};
        resultNumber(ctx, *n);
    });
}

struct BalanceMemo
{
    quint64 version = 0;
    QHash<QString, double> values;
    // Every account's balance by branch before one day, read at once (see accountBalances).
    QString accountsDay;
    double accountsCompany = 0;
    QHash<std::pair<double, double>, double> byAccountAndBranch; // (CONTA, ID_FILIAL + 1)
};

enum Arg {
    Conta,
    Conta2,
    DataInicial,
    Filial,
    Objeto,
    Objeto2,
    OrigemAnalitica,
    CodigoAnalitico,
    CodigoAnalitico2,
    IncluirFilhos,
    ClassificacaoInicial,
    ClassificacaoFinal,
    Empresa,
    Atributo1Codigo,
    Atributo2Codigo,
    Atributo3Codigo,
    Atributo1,
    Atributo2,
    Atributo3,
    ArgCount
};

// Cost objects admitted by a range: 0 (no cost object) when the range starts at 0, the
// objects of the range, and with `children` every object under them.
QString costObjectsJson(Session& s, std::optional<double> from, std::optional<double> to, bool children)
{
    QStringList codes;
    if (from && *from == 0) codes << "0";
    QString range = "CODIGO_OBJETO_CUSTO BETWEEN IFNULL(?1, -1e300) AND IFNULL(?2, 1e300)";
    QString sql = children
                      ? "WITH RECURSIVE T(C) AS (SELECT CODIGO_OBJETO_CUSTO FROM VORTA_GER_OBJETO_CUSTO WHERE " + range
                            + " UNION SELECT O.CODIGO_OBJETO_CUSTO FROM VORTA_GER_OBJETO_CUSTO O, T "
                              "WHERE O.CODIGO_OBJETO_CUSTO_PAI = T.C) SELECT C FROM T"
                      : "SELECT CODIGO_OBJETO_CUSTO FROM VORTA_GER_OBJETO_CUSTO WHERE " + range;
    Statement q(s, sql);
    q.bind(1, from).bind(2, to);
    while (q.step()) codes << base::oracleNumberText(q.number(0));
    return "[" + codes.join(',') + "]";
}

// A book of one account at a time asks for each account and branch in turn; the stored
// balances of one account lie scattered over the table, so one question at a time costs a
// lookup per stored row. The first such question reads every account's balance by branch
// before the day in one pass over the company's rows, and the others are answered from it.
double accountBalance(Session& s, BalanceMemo& memo, double company, const QString& day, double account, double branch)
{
    if (memo.accountsDay != day || memo.accountsCompany != company) {
        memo.byAccountAndBranch.clear();
        // The stored rows read in the table's order (half the time of the account index's lookups).
        // Their dates compared as the texts they are: the column's numeric affinity would try
        // to read both sides as numbers, row by row.
        Statement q(s, "SELECT C.CONTA, IFNULL(S.ID_FILIAL, 0) + 1, SUM(S.SALDO) FROM VORTA_FIS_SALDO_CONTA_DIA S "
                       "CROSS JOIN VORTA_FIS_CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = S.CODIGO_CONTA_CONTABIL "
                       "WHERE C.CODIGO_EMPRESA = ?1 AND (+S.DATA < ?2 OR S.ABERTURA = 1) "
                       "GROUP BY C.CONTA, IFNULL(S.ID_FILIAL, 0)");
        q.bind(1, company).bind(2, day);
        while (q.step())
            if (!q.isNull(2)) memo.byAccountAndBranch.insert({q.number(0), q.number(1)}, q.number(2));
        memo.accountsDay = day;
        memo.accountsCompany = company;
    }
    return memo.byAccountAndBranch.value({account, branch}, 0.0);
}

void saldoAnterior(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        Session& s = sessionOf(ctx);
        QStringList key;
        for (int i = 0; i < argc; ++i) key << QString::number(sqlite3_value_type(argv[i])) + text(argv[i], s);
        BalanceMemo& memo = s.state<BalanceMemo>();
        if (memo.version != s.dataVersion()) {
            memo.values.clear();
            memo.accountsDay.clear();
            memo.version = s.dataVersion();
        }
        const QString memoKey = key.join('\x1f');
        if (auto it = memo.values.constFind(memoKey); it != memo.values.constEnd()) return resultNumber(ctx, *it);

        auto num = [&](Arg a) { return optNumber(argv[a], s); };
        auto date = optText(argv[DataInicial], s);
        if (!date) return sqlite3_result_null(ctx);
        auto origin = optText(argv[OrigemAnalitica], s);

        // one account of the company at one branch, nothing else narrowing it
        bool oneAccount = num(Empresa) && num(Filial) && num(Conta) && num(Conta2) && *num(Conta) == *num(Conta2)
                          && !num(Objeto) && !num(Objeto2) && !origin && !num(CodigoAnalitico) && !num(CodigoAnalitico2)
                          && !num(ClassificacaoInicial) && !num(ClassificacaoFinal);
        for (int n = 0; n < 3; ++n) oneAccount = oneAccount && num(Arg(Atributo1 + n)).value_or(0) != 1;
        if (oneAccount) {
            const double balance = accountBalance(s, memo, *num(Empresa), *date, *num(Conta), *num(Filial));
            memo.values.insert(memoKey, balance);
            return resultNumber(ctx, balance);
        }

        // an opening balance stands before every period, whatever day it was taken on
        QString joins, where = "(+S.DATA < :DATA OR S.ABERTURA = 1)"; // compared as the texts they are
        auto restrict = [&](const QString& cond) { where += " AND " + cond; };
        if (num(Empresa)) restrict("C.CODIGO_EMPRESA = :EMPRESA");
        if (num(Filial)) restrict("IFNULL(S.ID_FILIAL, 0) + 1 = :FILIAL");
        if (num(Conta)) restrict("C.CONTA >= :CONTA");
        if (num(Conta2)) restrict("C.CONTA <= :CONTA2");
        QString objects;
        if (num(Objeto) || num(Objeto2)) {
            objects = costObjectsJson(s, num(Objeto), num(Objeto2), num(IncluirFilhos).value_or(0) == 1);
            restrict("IFNULL(S.CODIGO_OBJETO_CUSTO, 0) IN (SELECT value FROM json_each(:OBJETOS))");
        }
        if (origin) restrict("S.ORIGEM_ANALITICA = :ORIGEM");
        if (num(CodigoAnalitico)) restrict("IFNULL(S.CODIGO_ANALITICO, 0) >= :ANALITICO");
        if (num(CodigoAnalitico2)) restrict("IFNULL(S.CODIGO_ANALITICO, 0) <= :ANALITICO2");
        if (num(ClassificacaoInicial))
            restrict("IFNULL(ORA_CLASSIFICATION_NUMBER(C.CLASSIFICACAO), 0) >= :CLASSIFICACAO");
        if (num(ClassificacaoFinal))
            restrict("IFNULL(ORA_CLASSIFICATION_NUMBER(C.CLASSIFICACAO), 0) <= :CLASSIFICACAO2");
        static const char* const level[] = {"UM", "DOIS", "TRES"};
        bool anyAttribute = false;
        for (int n = 0; n < 3; ++n) {
            if (num(Arg(Atributo1 + n)).value_or(0) != 1) continue;
            if (!anyAttribute)
                joins += " LEFT JOIN VORTA_GER_OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = S.CODIGO_OBJETO_CUSTO";
            anyAttribute = true;
            QString a = QString("A%1").arg(n + 1);
            joins += QString(" LEFT JOIN VORTA_GER_ATRIBUTO_%1_OBJETO_CUSTO %2 ON %2.ID_ATRIBUTO_%1_OBJETO_CUSTO = "
                             "OC.ID_ATRIBUTO_%1_OBJETO_CUSTO")
                         .arg(level[n], a);
            // code 0 admits every value of the level, but the attribute must exist
            if (num(Arg(Atributo1Codigo + n)).value_or(0) != 0)
                restrict(QString("%1.CODIGO_ATRIBUTO_%2_OBJETO = :ATRIBUTO%3").arg(a, level[n]).arg(n + 1));
            else restrict(QString("%1.CODIGO_ATRIBUTO_%2_OBJETO IS NOT NULL").arg(a, level[n]));
        }
        Statement q(s, "SELECT SUM(S.SALDO) FROM VORTA_FIS_SALDO_CONTA_DIA S JOIN VORTA_FIS_CONTA_CONTABIL C "
                       "ON C.CODIGO_CONTA_CONTABIL = S.CODIGO_CONTA_CONTABIL"
                           + joins + " WHERE " + where);
        q.bindNamed(":DATA", *date);
        q.bindNamed(":EMPRESA", num(Empresa));
        q.bindNamed(":FILIAL", num(Filial));
        q.bindNamed(":CONTA", num(Conta));
        q.bindNamed(":CONTA2", num(Conta2));
        q.bindNamed(":OBJETOS", objects);
        q.bindNamed(":ORIGEM", origin);
        q.bindNamed(":ANALITICO", num(CodigoAnalitico));
        q.bindNamed(":ANALITICO2", num(CodigoAnalitico2));
        q.bindNamed(":CLASSIFICACAO", num(ClassificacaoInicial));
        q.bindNamed(":CLASSIFICACAO2", num(ClassificacaoFinal));
        for (int n = 0; n < 3; ++n) q.bindNamed(QString(":ATRIBUTO%1").arg(n + 1), num(Arg(Atributo1Codigo + n)));
        double balance = q.step() && !q.isNull(0) ? q.number(0) : 0.0;
        memo.values.insert(memoKey, balance);
        resultNumber(ctx, balance);
    });
}

// Resets the state the balance routine keeps between calls, before a ledger query.
void setSaldoAtual(sqlite3_context* ctx, int, sqlite3_value**)
{
    BalanceMemo& memo = sessionOf(ctx).state<BalanceMemo>();
    memo.values.clear();
    memo.accountsDay.clear();
    sqlite3_result_null(ctx);
}

} // namespace

const std::vector<Routine>& balanceRoutines()
{
    static const std::vector<Routine> table = {
        {"VORTA_FIS_PKG_RAZAO_CONTABIL_SALDO_ANTERIOR", ArgCount, saldoAnterior, false},
        {"VORTA_FIS_PKG_RAZAO_CONTABIL_SET_SALDO_ATUAL", 2, setSaldoAtual, false},
        {"ORA_CLASSIFICATION_NUMBER", 1, fnClassificationNumber, true},
    };
    return table;
}

} // namespace server::routines
