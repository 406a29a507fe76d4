UPDATE VORTA_FIS.Configuracao_Exercicio 
   SET ultima_pagina = :pagina, 
       numero_livro = :livro 
 WHERE Codigo_Empresa = :empresa 
   AND :Data_Final BETWEEN Data_Inicio AND Data_Final 
