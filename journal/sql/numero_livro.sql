SELECT /*PRG # 8357*/ nvl(numero_livro,0) numero_livro, nvl(ultima_pagina,0) ultima_pagina, nvl(pagina_diario,0) pagina_razao 
 FROM VORTA_FIS.Configuracao_Exercicio C WHERE C.Codigo_Empresa = :empresa
   AND :Data_Final BETWEEN Data_Inicio AND Data_Final 
