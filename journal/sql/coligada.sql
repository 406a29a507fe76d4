 Select /*PRG # 8357*/ 1 from vorta_fis.filial 
  where codigo_empresa_filial = :codigo_empresa 
    and coligada = 1 
