-- The secondary market's field rules call the primary price and the day count.
GRANT EXECUTE ON FUNCTION fqx_precio_primario(varchar), dif_fecha(date, date, integer, integer) TO {account};
