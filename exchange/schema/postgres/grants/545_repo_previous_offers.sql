-- The repo order window numbers, inserts and updates previous offers.
GRANT INSERT, UPDATE ON tqx_ordenes_p TO {account};
GRANT EXECUTE ON FUNCTION fqx_max_numorp(date) TO {account};
