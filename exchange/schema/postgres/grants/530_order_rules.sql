-- The order windows' field rules call the calendar, T+0 and primary-sale functions.
GRANT EXECUTE ON FUNCTION fqx_es_dia_habil(date), fqx_dias_habiles_desde(date, integer, integer),
    fqx_dias_real(date, integer), fqx_fecha_liquidacion(date, integer), fqx_calculos_f(date, date), fqx_calculos_v(date, integer), fqx_valida_ht(),
    fqx_cuenta_primario(varchar) TO {account};
