-- A demo database made when the demo's server listened on 52120-52125, inside the ephemeral range,
-- moves to the ports the demo listens on now (020_terminal.sql).
UPDATE tqx_ip_server SET tqx_puerto = 25125, tqx_port_0 = 25120, tqx_port_1 = 25121, tqx_port_2 = 25122
    WHERE tqx_numeip = '127.0.0.1' AND tqx_puerto = 52125 AND tqx_port_0 = 52120 AND tqx_port_1 = 52121
      AND tqx_port_2 = 52122;
