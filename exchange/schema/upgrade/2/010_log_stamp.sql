-- Version 2: the server stamps each event-log row with the session, address and time of its writer.
ALTER TABLE tqx_log_cliente ADD COLUMN tqx_ususes VARCHAR(20);
ALTER TABLE tqx_log_cliente ADD COLUMN tqx_casses VARCHAR(5);
ALTER TABLE tqx_log_cliente ADD COLUMN tqx_ipcone VARCHAR(45);
ALTER TABLE tqx_log_cliente ADD COLUMN tqx_fecsrv TIMESTAMP;
