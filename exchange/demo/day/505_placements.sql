-- The primary market places the board's issues and house 01's two cross issues today; the
-- commercial paper is issued today, ANDINAT2 two business days later and ANDINAT5 five.
UPDATE tqx_emisiones SET tqx_f_colo = fqx_hoy()
    WHERE tqx_codtit IN ('BE2031', 'CEM', 'PAPCOM', 'BEXT');
UPDATE tqx_emisiones SET tqx_f_emis = fqx_hoy() WHERE tqx_codtit = 'PAPCOM';

UPDATE tqx_emisiones SET tqx_f_colo = fqx_hoy(),
                         tqx_f_emis = (SELECT fqx_fecha_liquidacion(fqx_hoy(), 2) FROM dual)
    WHERE tqx_codtit = 'ANDINA' AND tqx_cserie = 'T2';
UPDATE tqx_emisiones SET tqx_f_colo = fqx_hoy(),
                         tqx_f_emis = (SELECT fqx_fecha_liquidacion(fqx_hoy(), 5) FROM dual)
    WHERE tqx_codtit = 'ANDINA' AND tqx_cserie = 'T5';

