SELECT codigo_atributo_um_objeto "Código", descricao "Descrição" FROM vorta_ger.atributo_um_objeto_custo UNION ALL SELECT 0, '<Todos>' FROM DUAL ORDER BY 2
