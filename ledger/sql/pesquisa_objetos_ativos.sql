SELECT descricao "Descrição", codigo_objeto_custo "Código" FROM VORTA_GER.Objeto_Custo WHERE Ativo = 1 ORDER BY codigo_objeto_custo
