-- Offers about to go to auction in each family, and the day's closed operations: won and lost
-- by house 01 against other houses, its own, and those of other houses only. Both are dated the
-- server's day the demonstration is created.

INSERT INTO tqx_subastas (tqx_numsub, tqx_fecsub, tqx_estado, tqx_codmer, tqx_modneg, tqx_plaord, tqx_tn_sub,
                          tqx_valorx, tqx_codtit, tqx_cserie, tqx_valnox, tqx_valnoy, tqx_precio, tqx_rendim,
                          tqx_plaliq, tqx_codacc, tqx_codacv, tqx_codccc, tqx_codccv, tqx_tasvig, tqx_period,
                          tqx_f_vent, tqx_minneg, tqx_mulneg, tqx_ctapro) VALUES
    -- primary: a normal and an auction offer; secondary: auction, all-or-none and normal
    (301, fqx_hoy(), 'P', 'p', 'N', 3, NULL, 'BE2031A', 'BE2031', 'A', NULL, 500000, 99.05, NULL, NULL,
     'A101', 'A201', '01', '02', 7.25, 180, '2031-06-30', 1000, 1000, 0),
    (302, fqx_hoy(), 'P', '1', 'R', 3, NULL, 'CEMAND', 'CEMAND', NULL, 15000, 37500, 2.50, NULL, NULL,
     NULL, 'A102', NULL, '01', 0, 0, NULL, 0, 0, 1),
    (303, fqx_hoy(), 'P', 's', 'R', 0, NULL, 'OBLIT27B', 'OBLIT27', 'B', NULL, 50000, 100.25, NULL, NULL,
     'A301', 'A201', '03', '02', 6.50, 90, '2027-09-15', 500, 500, 0),
    (304, fqx_hoy(), 'P', 's', 'N', 2, 'S', 'OBLIT27B', 'OBLIT27', 'B', NULL, 80000, 100.50, NULL, NULL,
     'A201', 'A101', '02', '01', 6.50, 90, '2027-09-15', 500, 500, 0),
    (305, fqx_hoy(), 'P', '2', 'N', 0, NULL, 'CEMAND', 'CEMAND', NULL, 3000, 7500, 2.50, NULL, NULL,
     'A301', 'A301', '03', '03', 0, 0, NULL, 0, 0, 0),
    -- repo: the running session ("r") and the second one ("R")
    (306, fqx_hoy(), 'P', 'r', 'N', 30, NULL, 'BE2031A', 'BE2031', 'A', NULL, 1000000, NULL, 5.10, 0,
     'A101', 'A101', '01', '01', 0, 0, NULL, 0, 0, 1),
    (307, fqx_hoy(), 'P', 'r', 'N', 60, NULL, 'OBLIT27B', 'OBLIT27', 'B', NULL, 450000, NULL, 6.05, 1,
     'A201', 'A102', '02', '01', 0, 0, NULL, 0, 0, 0),
    (308, fqx_hoy(), 'P', 'R', 'N', 15, NULL, 'CEMAND', 'CEMAND', NULL, NULL, 250000, NULL, 7.20, 1,
     'A301', 'A201', '03', '02', 0, 0, NULL, 0, 0, 0);

-- Each side's client is a client of the demonstration of the house that entered that side, by its
-- six-character code, as a take from the board writes it.
INSERT INTO tqx_operaciones (tqx_numopc, tqx_fecopc, tqx_codmer, tqx_modneg, tqx_plaope, tqx_diaope, tqx_codtit,
                             tqx_cserie, tqx_valnox, tqx_valnoy, tqx_renbto, tqx_precio, tqx_codtcc, tqx_codtcv,
                             tqx_codmic, tqx_codmiv, tqx_codccc, tqx_codccv, tqx_subccc, tqx_subccv, tqx_subacc,
                             tqx_subacv) VALUES
    -- house 01 buys from house 02: its own operation on the buy side
    (5001, fqx_hoy(), 'p', 'N', 3, NULL, 'BE2031', 'A', NULL, 250000, NULL, 99.25, '010001', '020001',
     'A101', 'A201', '01', '02', '01', '02', 'A101', 'A201'),
    -- won: house 01 is the seller's house, the order came in through house 03
    (5002, fqx_hoy(), 's', 'N', 0, NULL, 'OBLIT27', 'B', NULL, 80000, NULL, 100.50, '020003', '030001',
     'A201', 'A301', '02', '01', '02', '03', 'A201', 'A301'),
    -- lost: house 01 entered the buy side, which went to house 02
    (5003, fqx_hoy(), '2', 'N', 0, NULL, 'CEMAND', NULL, 4000, 10000, NULL, 2.50, '010004', '030002',
     'A201', 'A301', '02', '03', '01', '03', 'A102', 'A301'),
    -- other houses only
    (5004, fqx_hoy(), 's', 'R', 1, NULL, 'BELSUR29', NULL, NULL, 60000, NULL, 98.00, '020002', '030001',
     'A201', 'A301', '02', '03', '02', '03', 'A201', 'A301'),
    -- repo, running session: house 01 lends to house 03; second session: others only
    (5005, fqx_hoy(), 'r', 'N', 0, 30, 'BE2031', 'A', NULL, 1000000, 5.10, NULL, '010002', '030001',
     'A101', 'A301', '01', '03', '01', '03', 'A101', 'A301'),
    (5006, fqx_hoy(), 'R', 'N', 1, 15, 'CEMAND', NULL, NULL, 250000, 7.20, NULL, '020004', '030002',
     'A201', 'A301', '02', '03', '02', '03', 'A201', 'A301');
