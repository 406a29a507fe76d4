UPDATE VORTA_FIS.Configuracao_Exercicio
   SET ultima_pagina_razao = :pagina, numero_livro_razao = :livro
 WHERE Codigo_Empresa = :empresa
   AND :data BETWEEN Data_inicio AND Data_final
