-- The day is made.
INSERT INTO tqx_demo_dia (tqx_fecha) SELECT fqx_hoy() FROM dual;
