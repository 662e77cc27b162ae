-- What the terminal itself writes: its event log. A password, its history and its due date are
-- written only by the password functions (000_base.sql).
-- The log is written and never read back: the account inserts the workstation's columns (and a
-- forwarded row's local id, whose second copy the insert skips without reading anything: ON
-- CONFLICT DO NOTHING names no column), and reads no row, nobody's text or address. The server's
-- stamp columns are the server's alone (030_terminal.sql).
REVOKE ALL ON tqx_log_cliente FROM {account};
GRANT INSERT (tqx_tiplog, tqx_feclog, tqx_orilog, tqx_idsuce, tqx_modulo, tqx_acceso, tqx_suceso, tqx_codusu,
              tqx_numipe, tqx_codcas, tqx_tipmer, tqx_numses, tqx_f_tran, tqx_local_id)
    ON tqx_log_cliente TO {account};
