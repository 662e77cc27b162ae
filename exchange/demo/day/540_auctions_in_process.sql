-- The day's auctions past their announcement, as house 01 meets them: open to selection ("R"),
-- awarded ("A"), and in each family one auction in process. House 01 is a third house in the
-- auctions in process, so its operator may select them, partition and bid.

INSERT INTO tqx_subastas (tqx_numsub, tqx_fecsub, tqx_estado, tqx_codmer, tqx_modneg, tqx_plaord, tqx_tn_sub,
                          tqx_valorx, tqx_codtit, tqx_cserie, tqx_valnox, tqx_valnoy, tqx_precio, tqx_rendim,
                          tqx_plaliq, tqx_codacc, tqx_codacv, tqx_codccc, tqx_codccv, tqx_tasvig, tqx_period,
                          tqx_f_vent, tqx_minneg, tqx_mulneg, tqx_ctapro, tqx_t_indv, tqx_no_mul, tqx_conamo,
                          tqx_codacm, tqx_numorc, tqx_fecorc, tqx_numorv, tqx_fecorv) VALUES
    -- primary fixed income, in process: house 02 buys from house 03
    (401, fqx_hoy(), 'R', 'p', 'N', 3, NULL, 'BE2031A', 'BE2031', 'A', NULL, 200000, 99.50, NULL, NULL,
     'A201', 'A301', '02', '03', 7.25, 180, '2031-06-30', 1000, 1000, 0, 0, 0, '0', NULL, 9101, fqx_hoy(), 9102,
     fqx_hoy()),
    -- secondary auction modality: it may be bid on, not partitioned
    (402, fqx_hoy(), 'R', 's', 'R', 0, NULL, 'OBLIT27B', 'OBLIT27', 'B', NULL, 50000, 100.25, NULL, NULL,
     'A301', 'A201', '03', '02', 6.50, 90, '2027-09-15', 500, 500, 0, 0, 0, '0', NULL, 9103, fqx_hoy(), 9104,
     fqx_hoy()),
    -- secondary shares where house 01 sells: it marks neither
    (403, fqx_hoy(), 'R', '2', 'N', 0, NULL, 'CEMAND', 'CEM', 'AND', 3000, 7500, 2.50, NULL, NULL,
     'A201', 'A101', '02', '01', 0, 0, NULL, 100, 100, 1, 0, 0, '0', NULL, 9105, fqx_hoy(), 9106, fqx_hoy()),
    -- awarded, selected earlier by house 01 for bidding
    (404, fqx_hoy(), 'A', 'p', 'N', 2, NULL, 'BELSUR29', 'BELSUR', '29', NULL, 120000, 98.75, NULL, NULL,
     'A201', 'A301', '02', '03', 0, 0, '2029-09-01', 1000, 1000, 0, 0, 0, '0', 'A101', 9107, fqx_hoy(), 9108,
     fqx_hoy()),
    -- repo, running session: in process, house 02 lends to house 03
    (405, fqx_hoy(), 'R', 'r', 'N', 30, NULL, 'BONOREPPUT', 'BONOREP', 'PUT', NULL, 500000, NULL, 5.50, 0,
     'A201', 'A301', '02', '03', 0, 0, NULL, 10000, 1000, 0, 0, 0, '0', NULL, 9109, fqx_hoy(), 9110,
     fqx_hoy()),
    -- repo, second session
    (406, fqx_hoy(), 'R', 'R', 'N', 15, NULL, 'CUPON30---', 'CUPON30', '---', NULL, 300000, NULL, 6.25, 1,
     'A301', 'A201', '03', '02', 0, 0, NULL, 10000, 1000, 0, 0, 0, '0', NULL, 9111, fqx_hoy(), 9112,
     fqx_hoy());

INSERT INTO tqx_subasta_marcas (tqx_numsub, tqx_fecsub, tqx_codcas, tqx_bander, tqx_bande2) VALUES
    (404, fqx_hoy(), '01', 0, -1);

-- State 3: partitions and initial positions open to the third houses; house 02 selected it and
-- entered the initial position, house 01 (OPER01) holds the last position: the panel shows a
-- house's own users only.
INSERT INTO tqx_subasta_proceso (tqx_numsub, tqx_fecsub, tqx_estado, tqx_partio, tqx_partir, tqx_monpar,
                                 tqx_monacu, tqx_monnue, tqx_posini, tqx_posult, tqx_phacia, tqx_codcca,
                                 tqx_codccp, tqx_codccm, tqx_codmim, tqx_codmia, tqx_codmip, tqx_numpar,
                                 tqx_numpuj, tqx_subccc, tqx_subccv) VALUES
    (401, fqx_hoy(), 3, 0, 1, 50000, 50000, 150000, 99.40, 99.45, 1, '02', '01', '02', 'OPER02', 'OPER02',
     'OPER01', 1, 0, '02', '03'),
    (405, fqx_hoy(), 2, 0, 2, NULL, 0, 500000, 5.50, 5.45, 0, '02', '02', '02', 'OPER02', 'OPER02', 'OPER02',
     0, 1, '02', '03');

INSERT INTO tqx_particiones (tqx_numsub, tqx_fecsub, tqx_numpar, tqx_codcas, tqx_monpar, tqx_posici) VALUES
    (401, fqx_hoy(), 1, '02', 50000, 99.40);
