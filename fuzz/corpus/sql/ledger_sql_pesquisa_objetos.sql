SELECT descricao "Descrição", codigo_objeto_custo "Código", DECODE(Ativo, 1, 'Sim', 'Não') "Ativo" FROM VORTA_GER.Objeto_Custo ORDER BY codigo_objeto_custo
