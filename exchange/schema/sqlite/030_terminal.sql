-- The server's stamp on each event-log row (common/030_terminal.sql), as far as the embedded
-- database knows it: it has no connecting address and no session of its own (it accepts any),
-- so it stamps only its time, and which rows came from a workstation's local file (a local id:
-- the workstation's time is kept and tqx_f_tran is the time of arrival; any other row happens
-- now, at the database's time).
DROP TRIGGER IF EXISTS tqx_log_cliente_sello;
CREATE TRIGGER tqx_log_cliente_sello AFTER INSERT ON tqx_log_cliente
BEGIN
    UPDATE tqx_log_cliente
       SET tqx_fecsrv = fqx_ahora(),
           tqx_feclog = CASE WHEN NEW.tqx_local_id IS NULL THEN fqx_ahora() ELSE NEW.tqx_feclog END,
           tqx_f_tran = CASE WHEN NEW.tqx_local_id IS NULL THEN NULL ELSE fqx_ahora() END,
           tqx_ususes = NULL, tqx_casses = NULL, tqx_ipcone = NULL
     WHERE rowid = NEW.rowid;
END;
