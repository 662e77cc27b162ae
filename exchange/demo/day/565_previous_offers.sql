-- The repo previous offers of house 01 (administered per house: tmv_parkav "S"), typed ("D") and
-- from a repo's maturity ("V"), of its two operators OPER01 and OPER06; one of OPER06's is marked
-- for deletion under his lock, so that OPER01 sees it as locked by another user. A pending offer
-- of house 02 and a deleted one of house 01 stay out of OPER01's list. Numbers 3000 to 3049.

INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_plaord, tqx_codmer, tqx_valorx, tqx_codsec, tqx_valnom,
                           tqx_rendim, tqx_codmie, tqx_tipord, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu,
                           tqx_comccb, tqx_codclc, tqx_fecven, tqx_estado, tqx_codtit, tqx_cserie, tqx_bander,
                           tqx_tiptra, tqx_codcas, tqx_codacb, tqx_modneg, tqx_codemi, tqx_rentax, tqx_t_indv,
                           tqx_ctapro, tqx_plaliq, tqx_bande2, tqx_tipblo, tqx_codmib) VALUES
    (3000, fqx_hoy(), 7, 'r', 'BE2031A', 'PC', 100000.00, 5.40, 'OPER01', 'C', '05', '01', 7, '02',
     0.270000, '010006', fqx_hoy(), 'P', 'BE2031', 'A', 0, 'D', '01', 'A101', 'N', 101, 'F', 0,
     0, 1, 0, NULL, NULL),
    (3001, fqx_hoy(), 14, 'r', 'OBLIT27B', 'P', 50000.00, 6.10, 'OPER01', 'V', '02', '01', 2, '02',
     0.220000, '010002', fqx_hoy(), 'P', 'OBLIT27', 'B', 0, 'D', '01', 'A101', 'N', 205, 'F', 0,
     0, 2, 0, NULL, NULL),
    (3002, fqx_hoy(), 30, 'r', 'BE2031A', 'PC', 250000.00, 5.75, 'OPER06', 'C', '05', '01', 7, '02',
     0.300000, '010006', fqx_hoy(), 'P', 'BE2031', 'A', 0, 'V', '01', 'A106', 'N', 101, 'F', 0,
     0, 1, 0, NULL, NULL),
    (3003, fqx_hoy(), 10, 'r', 'OBLIT27B', 'P', 80000.00, 6.00, 'OPER06', 'C', '05', '01', 7, '02',
     0.250000, '010006', fqx_hoy(), 'P', 'OBLIT27', 'B', 0, 'D', '01', 'A106', 'N', 205, 'F', 0,
     0, 1, -1, 'B', 'OPER06'),
    (3004, fqx_hoy(), 21, 'r', 'BE2031A', 'PC', 150000.00, 5.90, 'OPER01', 'V', '01', '01', 1, '01',
     0.330000, '010001', fqx_hoy(), 'P', 'BE2031', 'A', 0, 'V', '01', 'A101', 'N', 101, 'F', 0,
     1, 1, 0, NULL, NULL),
    (3005, fqx_hoy(), 7, 'r', 'BE2031A', 'PC', 60000.00, 5.50, 'OPER02', 'C', '01', '02', 1, '01',
     0.280000, '020001', fqx_hoy(), 'P', 'BE2031', 'A', 0, 'D', '02', 'A201', 'N', 101, 'F', 0,
     1, 1, 0, NULL, NULL),
    (3006, fqx_hoy(), 7, 'r', 'BE2031A', 'PC', 40000.00, 5.30, 'OPER01', 'C', '05', '01', 7, '02',
     0.270000, '010006', fqx_hoy(), 'B', 'BE2031', 'A', 0, 'D', '01', 'A101', 'N', 101, 'F', 0,
     0, 1, -1, 'B', 'OPER01');
