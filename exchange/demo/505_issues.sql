-- The listed issues behind the board, and the cases the issue list tells apart: series that
-- complete a title code in each market, a foreign issue, a blocked one, an issue of individual
-- titles, shares of the categories repos may take and of one they may not, an inactive issue and
-- one without consolidated information. The primary market places its issues each day
-- (day/505_placements.sql).

INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tiptit, tqx_codemi, tqx_coloca, tqx_tipren, tqx_codcat,
                           tqx_modneg, tqx_colcas, tqx_f_emis, tqx_f_colo, tqx_f_vent, tqx_precio, tqx_dispob,
                           tqx_no_tit, tqx_tiptas, tqx_tipano, tqx_peramo, tqx_especi, tqx_estado) VALUES
    -- the board's issues
    ('BE2031', 'A', 'BE', 101, 'N', 'F', NULL, 'N', '01', '2026-01-15', NULL, '2031-06-30', 100.000000, 5000000, NULL, 'F', 1, '6', 'N', 'A'),
    ('OBLIT27', 'B', 'OBL', 205, 'N', 'F', NULL, 'R', '03', '2026-01-20', '2026-11-30', '2027-12-15', 100.000000, 2000000, NULL, 'F', 2, '5', 'N', 'A'),
    ('CEM', 'AND', 'ACC', 310, 'N', 'V', '012', 'N', '01', '2010-05-03', NULL, NULL, 2.500000, NULL, 800000, NULL, NULL, NULL, 'N', 'A'),
    ('EL', 'SUR', 'ACC', 412, 'N', 'V', '013', 'N', '02', '2012-03-01', NULL, NULL, 1.100000, NULL, 1500000, NULL, NULL, NULL, 'N', 'A'),
    ('BELSUR', '29', 'OBL', 412, 'N', 'F', NULL, 'N', '02', '2025-09-01', NULL, '2029-09-01', 95.000000, 3000000, NULL, 'D', 1, '5', 'N', 'A'),
    -- series that complete a title code: primary, secondary, repo
    ('PAPCOM', 'UN', 'PC', 205, 'N', 'F', NULL, 'N', '01', NULL, NULL, '2027-06-15', 99.500000, 1000000, NULL, 'F', 1, '5', 'N', 'A'),
    ('CUPON30', '---', 'BE', 101, 'N', 'F', NULL, 'N', '02', '2024-02-01', NULL, '2030-02-01', 100.000000, 4000000, NULL, 'F', 1, '5', 'N', 'A'),
    ('BONOREP', 'PUT', 'BE', 101, 'N', 'F', NULL, 'N', '01', '2023-05-02', NULL, '2033-05-02', 100.000000, 6000000, NULL, 'F', 2, '5', 'N', 'A'),
    -- a foreign issue, a blocked one, one of individual titles
    ('BEXT', '30A', 'BE', 101, 'I', 'F', NULL, 'N', '01', '2024-01-10', NULL, '2030-01-10', 100.000000, 1000000, NULL, 'F', 1, '6', 'N', 'A'),
    ('OBBLQ', '28', 'OBL', 205, 'N', 'F', NULL, 'N', '02', '2024-06-03', NULL, '2028-06-03', 100.000000, 500000, NULL, 'F', 1, '3', 'N', 'A'),
    ('PAGIND', 'T', 'PAG', 205, 'N', 'F', NULL, 'N', '01', '2025-01-06', NULL, NULL, 100.000000, 800000, NULL, 'F', 1, '5', 'N', 'A'),
    -- shares of the third repo category and of a category repos do not take
    ('BANLIT', 'ACC', 'ACC', 205, 'N', 'V', '014', 'N', '02', '2015-07-01', NULL, NULL, 3.200000, NULL, 400000, NULL, NULL, NULL, 'N', 'A'),
    ('TEXPAR', 'ACC', 'ACC', 518, 'N', 'V', '005', 'N', '03', '2009-09-01', NULL, NULL, 0.800000, NULL, 250000, NULL, NULL, NULL, 'N', 'A'),
    -- no longer listed, and listed without consolidated information
    ('BE2020', 'A', 'BE', 101, 'N', 'F', NULL, 'N', '01', '2015-01-15', NULL, '2020-01-15', 100.000000, 0, NULL, 'F', 1, '5', 'N', 'I'),
    ('SINCON', 'A', 'OBL', 412, 'N', 'F', NULL, 'N', '03', '2025-11-03', NULL, '2028-11-03', 100.000000, 300000, NULL, 'F', 1, '5', 'N', 'A');

-- Crosses: the board's issues are listed for the normal and auction modalities only, so house 01
-- places two share issues of its own for crosses ("C") today: ANDINAT2 is issued two business
-- days later, inside the cross terms, and ANDINAT5 five, outside them. Issued after today, they are
-- not traded in the secondary market yet; of a category repos do not take, they stay out of repos.
INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tiptit, tqx_codemi, tqx_coloca, tqx_tipren, tqx_codcat,
                           tqx_modneg, tqx_colcas, tqx_precio, tqx_no_tit, tqx_especi, tqx_estado) VALUES
    ('ANDINA', 'T2', 'ACC', 310, 'N', 'V', '005', 'C', '01', 2.500000, 400000, 'N', 'A'),
    ('ANDINA', 'T5', 'ACC', 310, 'N', 'V', '005', 'C', '01', 2.500000, 400000, 'N', 'A');
INSERT INTO tqx_consolidado (tqx_codtit, tqx_cserie, tqx_minneg, tqx_mulneg, tqx_minkav, tqx_mulkav, tqx_minamo,
                             tqx_mulamo, tqx_prcref, tqx_tasvig, tqx_period, tqx_fecpam) VALUES
    ('BE2031', 'A', 50000, 1000, 10000, 1000, NULL, NULL, 98.250000, 7.500000, '6', '2027-06-30'),
    ('OBLIT27', 'B', 20000, 500, 5000, 500, 2500, 250, 100.250000, 8.250000, '3', NULL),
    ('CEM', 'AND', 1000, 100, 100, 100, NULL, NULL, 2.480000, NULL, NULL, NULL),
    ('EL', 'SUR', 1000, 10, 100, 10, NULL, NULL, 1.120000, NULL, NULL, NULL),
    ('BELSUR', '29', 20000, 1000, 10000, 1000, NULL, NULL, 95.100000, NULL, '0', NULL),
    ('PAPCOM', 'UN', 10000, 1000, 10000, 1000, NULL, NULL, NULL, 6.750000, '12', NULL),
    ('CUPON30', '---', 20000, 1000, 0, 1000, NULL, NULL, 101.300000, 6.000000, '6', '2027-02-01'),
    ('BONOREP', 'PUT', 100000, 1000, 10000, 1000, NULL, NULL, 99.800000, 5.500000, '6', '2027-05-02'),
    ('BEXT', '30A', 10000, 1000, 10000, 1000, NULL, NULL, 97.600000, 4.250000, '6', NULL),
    ('OBBLQ', '28', 10000, 500, 5000, 500, NULL, NULL, 99.000000, 7.000000, '3', NULL),
    ('PAGIND', 'T', 1000, 1, 1000, 1, NULL, NULL, 100.000000, NULL, NULL, NULL),
    ('BANLIT', 'ACC', 1000, 100, 100, 100, NULL, NULL, 3.150000, NULL, NULL, NULL),
    ('TEXPAR', 'ACC', 1000, 100, 100, 100, NULL, NULL, 0.790000, NULL, NULL, NULL),
    ('BE2020', 'A', 10000, 1000, 10000, 1000, NULL, NULL, 100.000000, 5.000000, '6', NULL),
    ('ANDINA', 'T2', 1000, 100, 100, 100, NULL, NULL, 2.500000, NULL, NULL, NULL),
    ('ANDINA', 'T5', 1000, 100, 100, 100, NULL, NULL, 2.500000, NULL, NULL, NULL);

INSERT INTO tqx_emision_blq (tqx_codtit, tqx_cserie, tqx_valorx, tqx_fecblq) VALUES
    ('OBBLQ', '28', 'OBBLQ28', '2026-10-01');
