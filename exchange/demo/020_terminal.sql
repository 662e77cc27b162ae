-- The exchange's server on this machine, and a version the terminal had before (the active one is
-- every installation's). Its ports lie below the
-- system's range of ephemeral ports (32768 and up), which any outgoing connection may take while
-- the demo is down and hold for a minute after it closes (TIME_WAIT): a demo started again at once
-- finds them free.

INSERT INTO tqx_ip_server (tqx_numeip, tqx_puerto, tqx_tiempo, tqx_port_0, tqx_port_1, tqx_port_2) VALUES
    ('127.0.0.1', 25125, 1000, 25120, 25121, 25122);

INSERT INTO tqx_version (tqx_aplica, tqx_versio, tqx_estado) VALUES
    ('OPE', '1.9.4', 'I');
