/*
 * Supplies, as one SQL script, the server-side routines behind the suite's bookkeeping: session
 * settings and roles, error wording, accounting control, the chart of accounts, counterparts and
 * balances brought forward. Routines that set the company, number format or roles write "vorta.*"
 * settings that last for the session, and later calls on the same connection read them back. Those
 * settings and the scratch list pg_temp.clausula_in belong to one connection, so a second or
 * reopened one must be given them again before its results agree. PgSession.cpp replays only the
 * settings named in sessionSettingNames, plus the login, so a new setting needs its name there.
 */
#include "server/pg/SuiteRoutines.h"

namespace server::pg {

// Returns a static literal that the caller must not free. SET LOCAL ends with its transaction, so
// the script must run in a single one; plain CREATE FUNCTION fails if a routine with the same
// signature exists, and the schemas must exist beforehand. In saldo_anterior a NULL objetos means
// no cost-object filter, while an empty array matches no row; branch 1 selects id_filial 0 or
// NULL, because the stored id is compared plus one. In mensagem_erro the lowest k that matches
// wins. For '1.01.02', nivel gives 7 - 5 + 1 = 3 and classificacao gives 7 - 2 = 5, the last
// point's position.
const char* suiteRoutinesSql()
{
    // Function bodies name the session's own scratch list (pg_temp.clausula_in), which exists
    // only in a session: they are checked when called, not when created.
    return R"SQL(
SET LOCAL check_function_bodies = off;

-- The session: company, national settings, roles.
CREATE FUNCTION vorta.pkg_vorta_set_empresa(p_empresa numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('vorta.empresa', COALESCE(p_empresa::text, ''), false);
END $$;
CREATE FUNCTION vorta.pkg_vorta_get_empresa() RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT NULLIF(current_setting('vorta.empresa', true), '')::numeric $$;

-- The suite's Brazilian settings: decimal comma, point between thousands, dd/mm/yyyy.
CREATE FUNCTION vorta.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('vorta.nls_decimal', ',', false);
    PERFORM set_config('vorta.nls_group', '.', false);
    PERFORM set_config('vorta.nls_date_format', 'DD/MM/YYYY', false);
END $$;

-- DBMS_SESSION.SET_ROLE('ROLE IDENTIFIED BY password'): a role of the suite enabled for the
-- session when the password matches the digest the server keeps.
CREATE FUNCTION dbms_session.set_role(clause text) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    m text[] := regexp_match(COALESCE(clause, ''), '^\s*(\w+)(?:\s+IDENTIFIED\s+BY\s+"?(.*?)"?)?\s*$', 'i');
    role text;
    stored vorta.papel%ROWTYPE;
BEGIN
    IF m IS NULL THEN RAISE EXCEPTION 'ORA-01924: role not granted or does not exist'; END IF;
    role := upper(m[1]);
    SELECT * INTO stored FROM vorta.papel WHERE nome = role;
    IF NOT FOUND THEN RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', role; END IF;
    IF stored.senha_hash IS NOT NULL
       AND encode(sha256(convert_to(COALESCE(m[2], ''), 'UTF8')), 'hex') IS DISTINCT FROM stored.senha_hash THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', role;
    END IF;
    PERFORM set_config('vorta.roles', concat_ws(',', NULLIF(current_setting('vorta.roles', true), ''), role), false);
END $$;

-- A raw message of the database turned into a text for the user.
CREATE FUNCTION vorta.pkg_erro_mensagem_erro(raw text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT CASE
    WHEN raw IS NULL OR raw = '' THEN NULL
    WHEN raw ~ 'ORA-20\d{3}:' THEN btrim(substring(raw FROM 'ORA-20\d{3}:\s*([^\n]*)'))
    ELSE COALESCE((SELECT t FROM (VALUES
        (1, 'ORA-01722', 'Número inválido: um valor informado (um código de filial, uma faixa) não pôde ser lido como número. Confira o que foi digitado.'),
        (2, 'ORA-03113', 'A conexão com o servidor de banco de dados foi perdida. Feche o módulo e entre novamente na suíte.'),
        (3, 'ORA-03114', 'A conexão com o servidor de banco de dados foi perdida. Feche o módulo e entre novamente na suíte.'),
        (4, 'ORA-12541', 'O servidor de banco de dados não está respondendo. Tente novamente em instantes.'),
        (5, 'Consulta sem conexão', 'A conexão com o servidor de banco de dados foi perdida. Feche o módulo e entre novamente na suíte.'),
        (6, 'ORA-01476', 'Divisão por zero.'),
        (7, 'ORA-01861', 'Data inválida: o texto não corresponde ao formato de data.'),
        (8, 'ORA-01843', 'Data inválida: mês inexistente.'),
        (9, 'ORA-01847', 'Data inválida: dia inexistente no mês.'),
        (10, 'ORA-01481', 'Formato numérico inválido.'),
        (11, 'ORA-01821', 'Formato de data inválido.'),
        (12, 'ORA-00001', 'Registro duplicado: já existe um registro com esta chave.'),
        (13, 'duplicate key value', 'Registro duplicado: já existe um registro com esta chave.'),
        (14, 'null value in column', 'Campo obrigatório não informado.'),
        (15, 'violates foreign key', 'Registro relacionado não encontrado.'),
        (16, 'relation ', 'Tabela ou visão inexistente.'),
        (17, 'column ', 'Coluna inexistente no comando SQL.'),
        (18, 'function ', 'Função inexistente no banco de dados.'),
        (19, 'syntax error', 'Erro de sintaxe no comando SQL.'),
        (20, 'lock timeout', 'O banco de dados está em uso por outra sessão. Tente novamente em instantes.'),
        (21, 'could not connect', 'Não foi possível abrir o banco de dados.'),
        (22, 'could not read', 'Erro de leitura ou gravação no disco do servidor.')
    ) AS e(k, p, t)
      WHERE position(p IN raw) > 0 AND (k < 16 OR k > 18 OR raw LIKE '%does not exist%')
      ORDER BY k LIMIT 1), raw)
END $$;

-- The accounting control: inconsistencies and released closings.
CREATE FUNCTION vorta_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void LANGUAGE sql AS $$
INSERT INTO vorta_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
SELECT codigo_empresa, data, chave, especie, documento, descricao_erro FROM vorta_fis.inconsistencia_pendente
$$;
CREATE FUNCTION vorta_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void LANGUAGE sql AS
$$ DELETE FROM vorta_fis.inconsistencia_pendente $$;

-- Days from the given one whose closing was released and not reprocessed, "dd/mm/yyyy, ...";
-- an online accounting of the company that failed stops here.
CREATE FUNCTION vorta_fis.pkg_contabilizacao_verifica_liberacao(p_empresa numeric, p_desde timestamp) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE pending numeric;
BEGIN
    IF p_empresa IS NULL OR p_desde IS NULL THEN RETURN NULL; END IF;
    SELECT count(*) INTO pending FROM vorta_fis.inconsistencia_pendente p WHERE p.codigo_empresa = p_empresa;
    IF pending > 0 THEN
        RAISE EXCEPTION 'ORA-20100: CTB_ONLINE - A contabilização on-line da empresa % falhou com % inconsistência(s).',
            ora.text(p_empresa), pending;
    END IF;
    RETURN (SELECT NULLIF(string_agg(to_char(d, 'DD/MM/YYYY'), ', ' ORDER BY d), '')
              FROM (SELECT DISTINCT l.data d FROM vorta_fis.liberacao_fechamento l
                     WHERE l.codigo_empresa = p_empresa AND l.data >= p_desde AND COALESCE(l.reprocessado, 0) = 0) x);
END $$;

-- The chart of accounts.
CREATE FUNCTION vorta_fis.pkg_conta_contabil_possui_filhos(p_conta numeric) RETURNS numeric LANGUAGE sql STABLE AS $$
SELECT CASE WHEN EXISTS (SELECT 1 FROM vorta_fis.conta_contabil p JOIN vorta_fis.conta_contabil f
                           ON f.codigo_empresa = p.codigo_empresa AND f.classificacao LIKE p.classificacao || '.%'
                          WHERE p.codigo_conta_contabil = p_conta) THEN 1 ELSE 0 END
$$;
CREATE FUNCTION vorta_fis.pkg_conta_contabil_nivel(c text) RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN NULLIF(c, '') IS NULL THEN NULL ELSE length(c) - length(replace(c, '.', '')) + 1 END $$;
CREATE FUNCTION vorta_fis.pkg_conta_contabil_classificacao(c text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN NULLIF(c, '') IS NULL THEN NULL
            ELSE char_length(c) - COALESCE(NULLIF(position('.' IN reverse(c)), 0) - 1, char_length(c)) END
$$;

-- Classification 1.01.02.003 as the number 1.0102003, as the ledger compares them.
CREATE FUNCTION ora.classification_number(c text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t text;
BEGIN
    IF NULLIF(c, '') IS NULL THEN RETURN NULL; END IF;
    t := left(c, 1) || '.' || replace(substr(c, 2), '.', '');
    IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$' THEN
        RAISE EXCEPTION 'ORA-20010: A classificação contábil "%" não pôde ser convertida em número (ORA-01722).', c;
    END IF;
    RETURN t::numeric;
END $$;

-- The counterpart of an item: the items on the other side of its entry whose accounts
-- scratch list 99 does not leave out. One gives its account (or cost object), several give
-- "DIVERSOS", none NULL.
CREATE FUNCTION vorta_fis.contra_partida_do_item(p_entry numeric, p_item numeric, p_objeto boolean) RETURNS text
LANGUAGE sql STABLE AS $$
SELECT CASE count(*) WHEN 0 THEN NULL WHEN 1 THEN ora.text(max(CASE WHEN p_objeto THEN o.codigo_objeto_custo ELSE c.conta END))
       ELSE 'DIVERSOS' END
  FROM vorta_fis.item_lancamento_contabil o
  JOIN vorta_fis.conta_contabil c ON c.codigo_conta_contabil = o.codigo_conta_contabil
 WHERE o.id_lancamento_contabil = p_entry
   AND o.tipo <> (SELECT me.tipo FROM vorta_fis.item_lancamento_contabil me
                   WHERE me.id_item_lancamento = p_item AND me.id_lancamento_contabil = p_entry)
   AND NOT EXISTS (SELECT 1 FROM pg_temp.clausula_in l WHERE l.chave = 99 AND l.numero = c.conta)
$$;
CREATE FUNCTION vorta_fis.pkg_lancamento_contabil_contra_partida(p_entry numeric, p_item numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT vorta_fis.contra_partida_do_item(p_entry, p_item, false) $$;
CREATE FUNCTION vorta_fis.pkg_lancamento_contabil_contra_partida_obj_custo(p_entry numeric, p_item numeric)
RETURNS text LANGUAGE sql STABLE AS $$ SELECT vorta_fis.contra_partida_do_item(p_entry, p_item, true) $$;

-- The bank account, customer or supplier behind an analytical code.
CREATE FUNCTION vorta_fis.pkg_lancamento_contabil_descricao_analitica(p_origem text, p_codigo numeric) RETURNS text
LANGUAGE sql STABLE AS $$
SELECT CASE
    WHEN p_origem = 'DAB' THEN (SELECT nome FROM vorta_fin.conta_corrente WHERE numero_conta = p_codigo)
    WHEN p_origem IN ('DAC', 'AC') THEN (SELECT razao_social FROM vorta_fin.cliente WHERE codigo_cliente = p_codigo)
    WHEN p_origem IN ('DAF', 'AF') THEN (SELECT razao_social FROM vorta_mat.fornecedor WHERE codigo_fornecedor = p_codigo)
END
$$;
CREATE FUNCTION vorta_mat.descricao_objeto_custo(p_codigo numeric) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT descricao FROM vorta_ger.objeto_custo WHERE codigo_objeto_custo = p_codigo $$;

-- The rows of one integration's history.
CREATE FUNCTION vorta_fis.pkg_integracao_contabil_ppl_hist_lancamento_contabil(p_integracao numeric)
RETURNS TABLE (id_lancamento_contabil numeric, usuario varchar) LANGUAGE sql STABLE AS $$
SELECT h.id_lancamento_contabil, h.usuario FROM vorta_fis.hist_integracao_contabil h
 WHERE h.id_integracao_contabil = p_integracao
$$;

-- The balance brought forward of a selection before a day: the sum of its stored daily
-- balances dated earlier, opening balances always included.
CREATE FUNCTION vorta_fis.pkg_razao_contabil_saldo_anterior(
    p_conta numeric, p_conta2 numeric, p_data_inicial timestamp, p_filial numeric, p_objeto numeric, p_objeto2 numeric,
    p_origem_analitica text, p_codigo_analitico numeric, p_codigo_analitico2 numeric, p_incluir_filhos numeric,
    p_classificacao_inicial numeric, p_classificacao_final numeric, p_empresa numeric, p_atributo1_codigo numeric,
    p_atributo2_codigo numeric, p_atributo3_codigo numeric, p_atributo1 numeric, p_atributo2 numeric, p_atributo3 numeric)
RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE objetos numeric[]; total numeric;
BEGIN
    IF p_data_inicial IS NULL THEN RETURN NULL; END IF;
    IF p_objeto IS NOT NULL OR p_objeto2 IS NOT NULL THEN
        IF COALESCE(p_incluir_filhos, 0) = 1 THEN
            WITH RECURSIVE t(c) AS (
                SELECT o.codigo_objeto_custo FROM vorta_ger.objeto_custo o
                 WHERE (p_objeto IS NULL OR o.codigo_objeto_custo >= p_objeto)
                   AND (p_objeto2 IS NULL OR o.codigo_objeto_custo <= p_objeto2)
                UNION
                SELECT o.codigo_objeto_custo FROM vorta_ger.objeto_custo o, t WHERE o.codigo_objeto_custo_pai = t.c)
            SELECT array_agg(c) INTO objetos FROM t;
        ELSE
            SELECT array_agg(o.codigo_objeto_custo) INTO objetos FROM vorta_ger.objeto_custo o
             WHERE (p_objeto IS NULL OR o.codigo_objeto_custo >= p_objeto)
               AND (p_objeto2 IS NULL OR o.codigo_objeto_custo <= p_objeto2);
        END IF;
        objetos := COALESCE(objetos, '{}');
        IF p_objeto = 0 THEN objetos := array_append(objetos, 0); END IF;
    END IF;
    SELECT sum(s.saldo) INTO total
      FROM vorta_fis.saldo_conta_dia s
      JOIN vorta_fis.conta_contabil c ON c.codigo_conta_contabil = s.codigo_conta_contabil
      LEFT JOIN vorta_ger.objeto_custo oc ON oc.codigo_objeto_custo = s.codigo_objeto_custo
      LEFT JOIN vorta_ger.atributo_um_objeto_custo a1 ON a1.id_atributo_um_objeto_custo = oc.id_atributo_um_objeto_custo
      LEFT JOIN vorta_ger.atributo_dois_objeto_custo a2 ON a2.id_atributo_dois_objeto_custo = oc.id_atributo_dois_objeto_custo
      LEFT JOIN vorta_ger.atributo_tres_objeto_custo a3 ON a3.id_atributo_tres_objeto_custo = oc.id_atributo_tres_objeto_custo
     WHERE (s.data < p_data_inicial OR s.abertura = 1)
       AND (p_empresa IS NULL OR c.codigo_empresa = p_empresa)
       AND (p_filial IS NULL OR COALESCE(s.id_filial, 0) + 1 = p_filial)
       AND (p_conta IS NULL OR c.conta >= p_conta)
       AND (p_conta2 IS NULL OR c.conta <= p_conta2)
       AND (objetos IS NULL OR COALESCE(s.codigo_objeto_custo, 0) = ANY (objetos))
       AND (NULLIF(p_origem_analitica, '') IS NULL OR s.origem_analitica = p_origem_analitica)
       AND (p_codigo_analitico IS NULL OR COALESCE(s.codigo_analitico, 0) >= p_codigo_analitico)
       AND (p_codigo_analitico2 IS NULL OR COALESCE(s.codigo_analitico, 0) <= p_codigo_analitico2)
       AND (p_classificacao_inicial IS NULL
            OR COALESCE(ora.classification_number(c.classificacao), 0) >= p_classificacao_inicial)
       AND (p_classificacao_final IS NULL
            OR COALESCE(ora.classification_number(c.classificacao), 0) <= p_classificacao_final)
       AND (COALESCE(p_atributo1, 0) <> 1 OR CASE WHEN COALESCE(p_atributo1_codigo, 0) <> 0
            THEN a1.codigo_atributo_um_objeto = p_atributo1_codigo ELSE a1.codigo_atributo_um_objeto IS NOT NULL END)
       AND (COALESCE(p_atributo2, 0) <> 1 OR CASE WHEN COALESCE(p_atributo2_codigo, 0) <> 0
            THEN a2.codigo_atributo_dois_objeto = p_atributo2_codigo ELSE a2.codigo_atributo_dois_objeto IS NOT NULL END)
       AND (COALESCE(p_atributo3, 0) <> 1 OR CASE WHEN COALESCE(p_atributo3_codigo, 0) <> 0
            THEN a3.codigo_atributo_tres_objeto = p_atributo3_codigo ELSE a3.codigo_atributo_tres_objeto IS NOT NULL END);
    RETURN COALESCE(total, 0);
END $$;
CREATE FUNCTION vorta_fis.pkg_razao_contabil_set_saldo_atual(a numeric, b numeric) RETURNS void LANGUAGE sql AS $$ $$;
)SQL";
}

} // namespace server::pg
