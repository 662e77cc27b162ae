-- The exchange's server on this machine with the default ports, and the terminal's active version.

INSERT INTO tqx_ip_server (tqx_numeip, tqx_puerto, tqx_tiempo, tqx_port_0, tqx_port_1, tqx_port_2) VALUES
    ('127.0.0.1', 52125, 1000, 52120, 52121, 52122);

-- 2.0.0 is the terminal's own version (project version in CMakeLists.txt).
INSERT INTO tqx_version (tqx_aplica, tqx_versio, tqx_estado) VALUES
    ('OPE', '1.9.4', 'I'),
    ('OPE', '2.0.0', 'A');
