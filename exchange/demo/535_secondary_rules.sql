-- What the secondary market's field rules read: the individual titles of PAGINDT (one near its
-- maturity, one discounted-looking without rate, one matured), the price band of each issue the
-- secondary market deals in (BELSUR29 without an upper bound), and a later amortisation of BEXT30A
-- (the one within the usual terms is the day's: day/535_amortisations.sql). The primary price cap of BE2031A is its cheapest primary sale on
-- the board (99.05).
INSERT INTO tmv_tit_ind (tmv_codtit, tmv_cserie, tmv_numtit, tmv_fecven, tmv_tasvig, tmv_period) VALUES
    ('PAGIND', 'T', 'T001', '2030-12-31', 6.500000, '6'),
    ('PAGIND', 'T', 'T002', '2028-06-30', 5.250000, '3'),
    ('PAGIND', 'T', 'T003', '2027-03-31', NULL, NULL),
    ('PAGIND', 'T', 'T004', '2025-12-31', 4.000000, '6');

INSERT INTO tqx_banda_precios (tqx_codtit, tqx_cserie, tqx_prcini, tqx_prcfin) VALUES
    ('BE2031', 'A', 97.000000, 99.000000),
    ('OBLIT27', 'B', 99.000000, 102.000000),
    ('CEM', 'AND', 2.000000, 3.000000),
    ('EL', 'SUR', 0.900000, 1.300000),
    ('BELSUR', '29', 90.000000, NULL),
    ('CUPON30', '---', 98.000000, 104.000000),
    ('BONOREP', 'PUT', 97.000000, 103.000000),
    ('BEXT', '30A', 95.000000, 100.000000),
    ('OBBLQ', '28', 97.000000, 101.000000),
    ('PAGIND', 'T', 95.000000, 105.000000),
    ('BANLIT', 'ACC', 2.800000, 3.600000),
    ('TEXPAR', 'ACC', 0.600000, 1.000000);

INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo) VALUES
    ('BEXT', '30A', '2027-07-10', '6');
