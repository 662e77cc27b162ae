-- Amortisations that fall within the usual terms of today: OBLIT27B's two business days out, the
-- repo and auction rules meet it; BEXT30A's three business days out, the secondary market's. A
-- day whose date lands on an earlier day's amortisation keeps that one.
INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo)
    SELECT 'OBLIT27', 'B', fqx_fecha_liquidacion(fqx_hoy(), 2), '3' FROM dual
    WHERE NOT EXISTS (SELECT 1 FROM tqx_amortizacion a WHERE a.tqx_codtit = 'OBLIT27' AND a.tqx_cserie = 'B'
                      AND a.tqx_fecpam = fqx_fecha_liquidacion(fqx_hoy(), 2));
INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo)
    SELECT 'BEXT', '30A', fqx_fecha_liquidacion(fqx_hoy(), 3), '6' FROM dual
    WHERE NOT EXISTS (SELECT 1 FROM tqx_amortizacion a WHERE a.tqx_codtit = 'BEXT' AND a.tqx_cserie = '30A'
                      AND a.tqx_fecpam = fqx_fecha_liquidacion(fqx_hoy(), 3));
