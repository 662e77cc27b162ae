-- What the terminal itself writes: its event log. A password, its history and its due date are
-- written only by the password functions (000_base.sql).
GRANT INSERT ON tqx_log_cliente TO {account};
