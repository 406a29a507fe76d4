SELECT /*PRG# 8363*/  trim(vorta_fis.pkg_contabilizacao.verifica_liberacao(:codigo_empresa, :data_inicial)) datas FROM dual
