select /*8363*/ f.id_filial, f.codigo_filial || '-' || e.razao_social razao_filial
  from vorta_fis.filial f, vorta_fis.empresa e
 where f.codigo_empresa_filial = e.codigo_empresa
   and f.codigo_empresa = :codigo_empresa
   and f.codigo_filial  = :codigo_filial
   and f.ativo          = 1
union all
select 0, '< Matriz >'
  from dual
 where :codigo_filial = 0
