SELECT /*8363*/ ativo from VORTA_ger.objeto_custo
where codigo_objeto_custo = :codigo_objeto_custo 
