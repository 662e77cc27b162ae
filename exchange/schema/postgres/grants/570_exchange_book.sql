-- {book}: the exchange simulator's book (exchange-sim --book). It reads who may act (users
-- without their password hashes, their groups and houses) and the server's row, keeps the
-- book: the orders, the closed operations and the previous offers it takes to the market, the
-- terminals signed on to it, and runs the trading sessions (exchange-sim session).
GRANT CONNECT ON DATABASE {database} TO {book};
GRANT USAGE ON SCHEMA public TO {book};
GRANT SELECT (seg_codusu, seg_codgrp, seg_codcas, seg_codacb, seg_estado) ON seg_usuario TO {book};
GRANT SELECT ON tqx_grupo_rol, tmv_casas, tqx_sesion, tqx_emisiones, tqx_ip_server, dual, tqx_reloj TO {book};
GRANT UPDATE (tqx_estado, tqx_horini, tqx_tietra, tqx_fectra) ON tqx_sesion TO {book};
GRANT SELECT, INSERT, UPDATE, DELETE ON sim_terminales TO {book};
GRANT SELECT, INSERT, UPDATE ON tqx_ordenes TO {book};
GRANT SELECT, INSERT ON tqx_operaciones TO {book};
GRANT SELECT, UPDATE ON tqx_ordenes_p TO {book};
-- The board's rows follow each change of an order (the trigger runs with the writer's rights).
GRANT SELECT, INSERT, DELETE ON tqx_tablero_cv TO {book};
GRANT SELECT ON vqx_pares_cv, vqx_niveles_cv TO {book};
-- The book takes any house's previous offer to the market (060_clients.sql keeps the
-- terminals' connections to their own house's).
DROP POLICY IF EXISTS libro ON tqx_ordenes_p;
CREATE POLICY libro ON tqx_ordenes_p TO {book} USING (true);
