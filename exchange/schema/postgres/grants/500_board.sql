-- The board reads the order book through its views and its two functions.
GRANT EXECUTE ON FUNCTION fqx_ajuste_total(varchar, numeric) TO {account};
GRANT EXECUTE ON FUNCTION fqx_tipo_ope(varchar, varchar, numeric) TO {account};
