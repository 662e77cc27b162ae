-- The repo order window takes its previous offers' numbers from the server, inserts and
-- updates previous offers (545_repo_previous_offers.sql).
GRANT INSERT, UPDATE ON tqx_ordenes_p TO {account};
GRANT EXECUTE ON FUNCTION fqx_siguiente_numorp(date) TO {account};
-- The numbers handed out, and to which connection, are the numbering functions' alone.
REVOKE ALL ON tqx_numera_p FROM {account};
