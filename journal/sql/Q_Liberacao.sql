SELECT /*PRG # 8357*/ trim(vorta_fis.pkg_contabilizacao.verifica_liberacao(:codigo_empresa, :data_inicial)) datas FROM dual
