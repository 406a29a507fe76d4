/*
 * Answers small questions about companies, the session and the server clock, and keeps the key
 * lists in VORTA.CLAUSULA_IN. Each database helper builds a Query of its own, sets the SQL, binds
 * the parameters and then opens it to read or executes it to write, so no query state passes
 * between calls. What the calls do share is the CLAUSULA_IN table, where lists are told apart by
 * CHAVE. The inserts only add rows, so a key has to be cleared before a new list is put under it.
 */
#include "frame/Helpers.h"

#include "db/DatabaseError.h"
#include "db/Query.h"
#include "frame/Failure.h"

namespace frame {

// A positive code without a row gives a null text, not "<Todas>".
QString NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0) return "<Todas>";
    db::Query q;
    q.setSql("select RAZAO_SOCIAL NOME from VORTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.param("empresa").value = codigoEmpresa;
    q.open();
    return q.isEmpty() ? QString() : q.field("NOME").asString().toUpper();
}

QImage LogotipoEmpresa()
{
    try {
        db::Query q;
        q.setSql(QStringList{"SELECT LOGOTIPO FROM VORTA_FIS.EMPRESA",
                             " WHERE CODIGO_EMPRESA = VORTA.PKG_VORTA.GET_EMPRESA"});
        q.open();
        if (q.isEmpty() || q.field("LOGOTIPO").isNull()) return QImage();
        QImage picture;
        picture.loadFromData(q.field("LOGOTIPO").value().toBytes());
        return picture;
    } catch (const db::DatabaseError&) {
        return QImage(); // a missing or unreadable logo only leaves the picture empty
    }
}

QString UsuarioBanco()
{
    db::Query q;
    q.setSql("SELECT USER \"USER\" FROM dual");
    q.open();
    return q.field("USER").asString();
}

TaggedValue ConsultaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                          const QString& condicao, const TaggedValue& chave)
{
    // Table, column and condition are fixed texts of the calling code; the key is bound.
    db::Query q;
    QStringList sql{"SELECT " + coluna + " FROM " + tabela + " WHERE " + colunaChave + " = :1"};
    // The parentheses keep an OR inside the condition from bypassing the key: "A=1 OR B=2" is
    // added as AND (A=1 OR B=2).
    if (!condicao.isEmpty()) sql << "AND (" + condicao + ")";
    q.setSql(sql);
    q.param("1").value = chave.toString();
    q.open();
    if (q.isEmpty()) return TaggedValue::null();
    return TaggedValue::fromValue(q.field(0).value());
}

TaggedValue EmpresaAtual()
{
    db::Query q;
    q.setSql("select VORTA.PKG_VORTA.Get_Empresa EMPRESA from dual");
    q.open();
    return TaggedValue::integer(q.field("EMPRESA").isNull() ? 0 : q.field("EMPRESA").asInteger());
}

QDateTime DataServidor()
{
    db::Query q;
    q.setSql("SELECT SYSDATE \"Data\" FROM DUAL");
    q.open();
    QDateTime now = q.field("Data").asDateTime();
    q.close();
    return now;
}

int EmpresaDaFilial(double codigoEmpresa)
{
    db::Query q;
    // The first half finds the owner of a branch company, the second the company itself; a code in
    // neither gives no row and so 0. rownum = 1 cuts the result to a single row when both halves
    // match.
    q.setSql(QStringList{" select codigo_empresa from ( ", "                   select codigo_empresa ",
                         "                     from vorta_fis.filial ",
                         "                    where codigo_empresa_filial = :codigo_empresa ", "      union all ",
                         "                   select codigo_empresa ", "                     from vorta_fis.empresa ",
                         "                    where codigo_empresa = :codigo_empresa ", " ) where rownum = 1 "});
    q.param("codigo_empresa").value = codigoEmpresa;
    q.open();
    return q.isEmpty() ? 0 : q.field("codigo_empresa").asInteger();
}

QString wordedByServer(const QString& raw)
{
    try {
        db::Query q;
        q.setSql("select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual");
        q.param("1").value = raw;
        q.open();
        const QString text = q.field("mensagem").asString();
        return text.isEmpty() ? raw : text;
    } catch (const std::exception&) {
        // Standard exceptions end here, so that wording one failure does not raise another.
        return raw;
    }
}

void LimpaClausulaIn(int chave)
{
    db::Query q;
    q.setSql("DELETE VORTA.CLAUSULA_IN WHERE CHAVE = :Chave");
    q.param("Chave").value = chave;
    q.execute();
}

void listInactiveBranches(int codigoEmpresa)
{
    db::Query q;
    // NVL counts a branch with no ATIVO as inactive; a plain NULL <> 1 is not true in SQL and
    // would drop it.
    q.setSql(QStringList{"INSERT INTO VORTA.CLAUSULA_IN ( CHAVE , NUMERO ) ", "SELECT :CHAVE , ID_FILIAL ",
                         "  FROM VORTA_FIS.FILIAL ", " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ",
                         "   AND NVL(ATIVO, 0) <> 1 "});
    q.param("CHAVE").value = clausulaIn::filiais;
    q.param("CODIGO_EMPRESA").value = codigoEmpresa;
    q.execute();
}

void InsereClausulaIn(int chave, const TaggedValue& elemento)
{
    QString column;
    // The kind picks the column that gets the value; kinds without a case, Int64 and Boolean among
    // them, throw before the table is touched.
    switch (elemento.kind()) {
    case TaggedValue::Kind::SmallInt:
    case TaggedValue::Kind::Integer:
    case TaggedValue::Kind::Single:
    case TaggedValue::Kind::Double:
    case TaggedValue::Kind::Currency:
    case TaggedValue::Kind::Byte:
        column = "NUMERO ) ";
        break;
    case TaggedValue::Kind::Date:
        column = "DATA )";
        break;
    case TaggedValue::Kind::String:
    case TaggedValue::Kind::UnicodeString:
        column = "CARACTER ) ";
        break;
    default:
        throw Failure(QString::fromUtf8("Tipo de dado inválido!"));
    }
    db::Query q;
    q.setSql(QStringList{"INSERT INTO VORTA.CLAUSULA_IN ( CHAVE , ", column, "VALUES ( :CHAVE , :DADOS )"});
    q.param("CHAVE").value = chave;
    q.param("DADOS").value = elemento.toString();
    q.execute();
}

// Copies the pieces between matches and goes on after each match in the original text, so inserted
// text is not searched again: "aa" to "b" in "aaa" gives "ba".
QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto)
{
    // An empty search text would match at every position without moving on, and the loop would not
    // end.
    if (procurado.isEmpty()) return texto;
    QString result;
    qsizetype from = 0;
    for (;;) {
        qsizetype at = texto.indexOf(procurado, from, Qt::CaseSensitive);
        if (at < 0) break;
        result += texto.mid(from, at - from) + substituto;
        from = at + procurado.size();
    }
    return result + texto.mid(from);
}

} // namespace frame
