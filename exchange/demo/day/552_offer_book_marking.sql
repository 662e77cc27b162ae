-- An offer the offer book can take: house 02's sale 1008 of BE2031A at 98.50 becomes all-or-none at
-- T+3, with the issue's minimum and multiple, a level of its own that the window opens to transfer
-- (a plain normal sale opens read-only, and T+0 depends on the hour). The secondary T+3 level sorts
-- after the issue's primary levels, so the rows above it stay where they were. Offer 1050 takes
-- 1008's old place, the same sale at T+0, so that the board's first row still sells at 98.50.

UPDATE tqx_ordenes SET tqx_plaord = 3, tqx_tn_ord = 1, tqx_minneg = 50000, tqx_mulneg = 1000
    WHERE tqx_numord = 1008 AND tqx_fecord = fqx_hoy();

INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx,
                         tqx_codemi, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio,
                         tqx_codcas, tqx_codacb, tqx_tipope, tqx_ctapro, tqx_t_indv, tqx_no_mul) VALUES
    (1050, fqx_hoy(), '10:05:45', 'P', 's', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 0, 0, 300000, 295500.00, 98.50,
     '02', 'A201', 'L', 0, 0, 0);

UPDATE tqx_ordenes SET tqx_codmie = (SELECT MIN(u.seg_codusu) FROM seg_usuario u WHERE u.seg_codacb = tqx_ordenes.tqx_codacb),
                       tqx_codtit = (SELECT e.tqx_codtit FROM tqx_emisiones e
                                     WHERE e.tqx_codtit || e.tqx_cserie = tqx_ordenes.tqx_valorx),
                       tqx_cserie = (SELECT e.tqx_cserie FROM tqx_emisiones e
                                     WHERE e.tqx_codtit || e.tqx_cserie = tqx_ordenes.tqx_valorx)
    WHERE tqx_numord BETWEEN 1050 AND 1059 AND tqx_fecord = fqx_hoy();
