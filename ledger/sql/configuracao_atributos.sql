SELECT /*8363*/ exibir_atributos_objeto_custo, nome_atributo_um_obj_custo, nome_atributo_dois_obj_custo, nome_atributo_tres_obj_custo 
FROM vorta.config_vorta 
