-- What the terminal itself writes: its event log, the password history, and a user's own
-- password (with its due date and the must-change flag).
GRANT INSERT ON tqx_log_cliente TO {account};
GRANT INSERT, DELETE ON seg_histoclave TO {account};
GRANT UPDATE (seg_clvhash, seg_camclv, seg_feccam) ON seg_usuario TO {account};
