-- The module's users on an office's PostgreSQL server: two group roles that each person's own
-- login role is granted (GRANT livros_usuario TO ana). Run once by the owner of the suite's
-- schemas, on the suite's database, after the schemas are there; run again after each
-- upgrade of the module, for the tables it adds.
--   livros_usuario: previews, prints and exports the books; numbers them (the counters of the
--     fiscal year), records the delivered volumes and the digital journal; records and clears
--     the inconsistencies it shows. Reads the rest.
--   livros_contador: also the data a company files: the year-end closing (entries, items,
--     stored balances, histories), the registry, natures, entry kinds, signers and statement
--     lines.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'livros_usuario') THEN
        CREATE ROLE livros_usuario NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'livros_contador') THEN
        CREATE ROLE livros_contador NOLOGIN IN ROLE livros_usuario;
    END IF;
    -- the session's scratch lists are temporary tables
    EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO livros_usuario', current_database());
END $$;
GRANT USAGE ON SCHEMA vorta, vorta_fis, vorta_ger, vorta_fin, vorta_mat, livros, ora, dbms_session
    TO livros_usuario;
GRANT SELECT ON ALL TABLES IN SCHEMA vorta, vorta_fis, vorta_ger, vorta_fin, vorta_mat, livros
    TO livros_usuario;
GRANT SELECT ON public.dual TO livros_usuario;
-- the counters a numbered print moves, and no other column of the fiscal year
GRANT UPDATE (numero_livro_razao, ultima_pagina_razao, numero_livro, ultima_pagina)
    ON vorta_fis.configuracao_exercicio TO livros_usuario;
-- a delivered volume is recorded, never changed or erased by a user
GRANT INSERT ON livros.livro_entregue TO livros_usuario;
GRANT INSERT, DELETE ON vorta_fis.inconsistencia_contabilizacao TO livros_usuario;
GRANT DELETE ON vorta_fis.inconsistencia_pendente TO livros_usuario;
-- the year-end closing is written and undone, not edited
GRANT INSERT, DELETE ON vorta_fis.lancamento_contabil, vorta_fis.item_lancamento_contabil,
    vorta_fis.saldo_conta_dia, vorta_fis.historico TO livros_contador;
GRANT INSERT, UPDATE, DELETE ON livros.empresa_registro, livros.natureza_conta, livros.especie_lancamento,
    livros.signatario, livros.linha_demonstracao, livros.linha_demonstracao_conta TO livros_contador;
