-- The server's stamp on each event-log row (common/030_terminal.sql): who wrote it and from
-- where, as the server knows it, beside what the workstation says.
--
-- A row written in a session is stored under the session's user and house, whatever it names:
-- the terminal's own rows name them anyway, and a row is never lost to the check (a refused log
-- row would only turn into an error box and a row in the local file). Without a session (the
-- sign-on's refusals, the local file's rows forwarded at the next start) the row keeps the names
-- it brings and its stamp says that no session wrote it.
--
-- A row with a local id comes from a workstation's local file: its time is the workstation's,
-- and tqx_f_tran the server's time of its arrival. Any other row happens now: its time is the
-- server's, and it carries no time of arrival.
CREATE OR REPLACE FUNCTION fqx_sellar_log() RETURNS trigger AS $$
BEGIN
    -- The session's own house, also while its user must still change his password (when the
    -- session reads none of the house's rows, but its rows are still his house's).
    SELECT usuario, casa INTO NEW.tqx_ususes, NEW.tqx_casses FROM fqx_sesion_actual();
    NEW.tqx_ipcone := host(inet_client_addr());
    NEW.tqx_fecsrv := fqx_ahora();
    IF NEW.tqx_ususes IS NOT NULL THEN
        NEW.tqx_codusu := NEW.tqx_ususes;
        NEW.tqx_codcas := NEW.tqx_casses;
    END IF;
    IF NEW.tqx_local_id IS NULL THEN
        NEW.tqx_feclog := NEW.tqx_fecsrv;
        NEW.tqx_f_tran := NULL;
    ELSE
        NEW.tqx_f_tran := NEW.tqx_fecsrv;
    END IF;
    RETURN NEW;
END;
$$ LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp;
REVOKE ALL ON FUNCTION fqx_sellar_log() FROM PUBLIC;

DROP TRIGGER IF EXISTS tqx_log_cliente_sello ON tqx_log_cliente;
CREATE TRIGGER tqx_log_cliente_sello BEFORE INSERT ON tqx_log_cliente
    FOR EACH ROW EXECUTE FUNCTION fqx_sellar_log();
