-- The offers behind the board's levels, as the offer book detail lists them: the owner of every
-- order, its title code and series apart, and a few more offers behind some levels of each market
-- (own-house and own-account ones among them), an individual-title sell level and a withdrawn repo
-- offer that no list shows.

INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx,
                         tqx_codemi, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio,
                         tqx_codcas, tqx_codacb, tqx_tipope, tqx_ctapro, tqx_t_indv, tqx_no_mul,
                         tqx_f_vent, tqx_tasvig, tqx_period) VALUES
    -- secondary shares: three buy offers at 2.45, one of house 01, one of house 03's own account
    (1018, fqx_hoy(), '10:26:00', 'P', '2', 'N', 'C', 'CEMAND', 310, 'V', 'P', 0, 0, 1500, 3675.00, 2.45, '01', 'A102', 'L', 0, 0, 0, NULL, NULL, NULL),
    (1019, fqx_hoy(), '10:27:30', 'P', '2', 'N', 'C', 'CEMAND', 310, 'V', 'P', 0, 0, 1000, 2450.00, 2.45, '03', 'A301', 'R', 1, 0, 0, NULL, NULL, NULL),
    -- secondary fixed income: an individual title of PAGINDT on sale twice at 99.00
    (1020, fqx_hoy(), '10:31:00', 'P', 's', 'N', 'V', 'PAGINDT', 205, 'F', 'P', 0, 0, 40000, 39600.00, 99.00, '02', 'A201', 'L', 0, 1, 0, '2030-12-31', 6.500000, '6'),
    (1021, fqx_hoy(), '10:32:00', 'P', 's', 'N', 'V', 'PAGINDT', 205, 'F', 'P', 0, 0, 25000, 24750.00, 99.00, '03', 'A301', 'R', 1, 1, 0, '2030-12-31', 6.500000, '6');

-- Repo: two more sell offers at BE2031A's 5.10 for 30 days, one of house 01 and one of house 02's
-- own account, and one withdrawn.
INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx,
                         tqx_codemi, tqx_rentax, tqx_codsec, tqx_monto, tqx_rendim, tqx_plarep, tqx_plaliq,
                         tqx_codcas, tqx_codacb, tqx_tipope, tqx_ctapro, tqx_t_indv) VALUES
    (2006, fqx_hoy(), '10:06:00', 'P', 'r', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 600000.00, 5.10, 30, 0, '01', 'A102', 'L', 0, 0),
    (2007, fqx_hoy(), '10:07:00', 'P', 'r', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 350000.00, 5.10, 30, 0, '02', 'A201', 'L', 1, 0),
    (2008, fqx_hoy(), '10:08:00', 'B', 'r', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 900000.00, 5.10, 30, 0, '02', 'A201', 'L', 0, 0);

-- Every order's owner is the user of its agent; its issue key splits into the title and series.
UPDATE tqx_ordenes SET tqx_codmie = (SELECT MIN(u.seg_codusu) FROM seg_usuario u WHERE u.seg_codacb = tqx_ordenes.tqx_codacb)
    WHERE tqx_fecord = fqx_hoy();
UPDATE tqx_ordenes SET tqx_codtit = (SELECT e.tqx_codtit FROM tqx_emisiones e
                                     WHERE e.tqx_codtit || e.tqx_cserie = tqx_ordenes.tqx_valorx),
                       tqx_cserie = (SELECT e.tqx_cserie FROM tqx_emisiones e
                                     WHERE e.tqx_codtit || e.tqx_cserie = tqx_ordenes.tqx_valorx)
    WHERE tqx_fecord = fqx_hoy();
