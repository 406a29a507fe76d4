SELECT /*8363*/ SUM(SALDO_ANTERIOR) SALDO_ANTERIOR FROM (
SELECT VORTA_FIS.PKG_RAZAO_CONTABIL.SALDO_ANTERIOR( :CONTA,
                   :CONTA2,
                   :DATA_INICIAL,
                   ID_FILIAL + 1,
                   :OBJETO,
                   :OBJETO2,
                   :ORIGEM_ANALITICA,
                   :CODIGO_ANALITICO,
                   :CODIGO_ANALITICO2,
                   :INCLUIR_OBJETOS_FILHO,
                   :CLASSIFICACAO_INICIAL,
                   :CLASSIFICACAO_FINAL,
                   :CODIGO_EMPRESA,
                   :CODIGO_ATRIBUTO_UM_OBJETO,
                   :CODIGO_ATRIBUTO_DOIS_OBJETO,
                   :CODIGO_ATRIBUTO_TRES_OBJETO,
                   :ATRIBUTO1,
                   :ATRIBUTO2,
                   :ATRIBUTO3
                   ) SALDO_ANTERIOR
  FROM VORTA_FIS.FILIAL
 WHERE ID_FILIAL IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1)
 UNION ALL
 SELECT VORTA_FIS.PKG_RAZAO_CONTABIL.SALDO_ANTERIOR( :CONTA,
                   :CONTA2,
                   :DATA_INICIAL,
                   1,
                   :OBJETO,
                   :OBJETO2,
                   :ORIGEM_ANALITICA,
                   :CODIGO_ANALITICO,
                   :CODIGO_ANALITICO2,
                   :INCLUIR_OBJETOS_FILHO,
                   :CLASSIFICACAO_INICIAL,
                   :CLASSIFICACAO_FINAL,
                   :CODIGO_EMPRESA,
                   :CODIGO_ATRIBUTO_UM_OBJETO,
                   :CODIGO_ATRIBUTO_DOIS_OBJETO,
                   :CODIGO_ATRIBUTO_TRES_OBJETO,
                   :ATRIBUTO1,
                   :ATRIBUTO2,
                   :ATRIBUTO3
                   ) SALDO_ANTERIOR
   FROM DUAL WHERE 0 IN (SELECT NUMERO FROM VORTA.CLAUSULA_IN WHERE CHAVE = 1)
 )
