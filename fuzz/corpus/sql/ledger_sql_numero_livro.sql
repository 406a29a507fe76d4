SELECT  /*8363*/ nvl(numero_livro_razao,0) numero_livro, nvl(ultima_pagina_razao,0) ultima_pagina, nvl(pagina_razao,0) pagina_razao FROM VORTA_FIS.Configuracao_Exercicio C WHERE C.Codigo_Empresa = :empresa
 AND :data BETWEEN C.Data_inicio AND C.Data_final 
