-- A book of pending offers in every market of both families, so that the board shows a live market.

INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx,
                         tqx_codemi, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio,
                         tqx_codcas, tqx_codacb, tqx_tipope, tqx_ctapro, tqx_t_indv, tqx_no_mul) VALUES
    -- primary fixed income: a state bond and a bank's obligations on offer
    (1001, fqx_hoy(), '09:31:10', 'P', 'p', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 3, 0, 500000, 495250.00, 99.05, '01', 'A101', 'L', 0, 0, 0),
    (1002, fqx_hoy(), '09:35:42', 'P', 'p', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 3, 0, 250000, 248125.00, 99.25, '02', 'A201', 'L', 0, 0, 0),
    (1003, fqx_hoy(), '09:40:05', 'P', 'p', 'R', 'V', 'OBLIT27B', 205, 'F', 'P', 2, 0, 100000, 100500.00, 100.50, '03', 'A301', 'R', 0, 0, 0),
    -- primary shares
    (1004, fqx_hoy(), '09:42:00', 'P', '1', 'N', 'V', 'CEMAND', 310, 'V', 'P', 3, 0, 15000, 37500.00, 2.50, '01', 'A102', 'L', 1, 0, 0),
    -- secondary fixed income: both sides, two offers on a level
    (1005, fqx_hoy(), '10:01:15', 'P', 's', 'N', 'C', 'BE2031A', 101, 'F', 'PC', 0, 0, 200000, 196340.50, 98.17, '01', 'A101', 'L', 0, 0, 0),
    (1006, fqx_hoy(), '10:02:30', 'P', 's', 'N', 'C', 'BE2031A', 101, 'F', 'PC', 0, 0, 150000, 147255.30, 98.17, '02', 'A201', 'L', 0, 0, 0),
    (1007, fqx_hoy(), '10:03:00', 'P', 's', 'N', 'C', 'BE2031A', 101, 'F', 'PC', 0, 0, 100000, 98050.00, 98.05, '03', 'A301', 'R', 0, 0, 0),
    (1008, fqx_hoy(), '10:05:45', 'P', 's', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 0, 0, 300000, 295500.00, 98.50, '02', 'A201', 'L', 0, 0, 0),
    (1009, fqx_hoy(), '10:06:10', 'P', 's', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 0, 0, 120000, 118500.00, 98.75, '01', 'A102', 'L', 1, 0, 0),
    (1010, fqx_hoy(), '10:10:00', 'P', 's', 'N', 'V', 'OBLIT27B', 205, 'F', 'P', 2, 1, 80000, 80400.00, 100.50, '01', 'A101', 'L', 0, 0, 0),
    (1011, fqx_hoy(), '10:12:20', 'P', 's', 'R', 'V', 'OBLIT27B', 205, 'F', 'P', 1, 0, 50000, 50125.00, 100.25, '02', 'A201', 'L', 0, 0, 0),
    (1012, fqx_hoy(), '10:15:00', 'P', 's', 'N', 'C', 'BELSUR29', 412, 'F', 'P', 0, 0, 60000, 0, 0, '03', 'A301', 'R', 0, 0, 0),
    -- secondary shares
    (1013, fqx_hoy(), '10:20:00', 'P', '2', 'N', 'C', 'CEMAND', 310, 'V', 'P', 0, 0, 4000, 9800.00, 2.45, '02', 'A201', 'L', 0, 0, 0),
    (1014, fqx_hoy(), '10:21:30', 'P', '2', 'N', 'C', 'CEMAND', 310, 'V', 'P', 0, 0, 2500, 6075.00, 2.43, '01', 'A101', 'L', 1, 0, 0),
    (1015, fqx_hoy(), '10:22:10', 'P', '2', 'N', 'V', 'CEMAND', 310, 'V', 'P', 0, 0, 3000, 7500.00, 2.50, '03', 'A301', 'R', 0, 0, 0),
    (1016, fqx_hoy(), '10:25:00', 'P', '2', 'N', 'V', 'ELSUR', 412, 'V', 'P', 0, 0, 10000, 11200.00, 1.12, '01', 'A102', 'L', 0, 0, 0),
    -- an order already traded does not show
    (1017, fqx_hoy(), '10:30:00', 'E', '2', 'N', 'V', 'ELSUR', 412, 'V', 'P', 0, 0, 5000, 5550.00, 1.11, '02', 'A201', 'L', 0, 0, 0);

-- Repo offers of the running session (market "r"): amount, yield, term and settlement days.
INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx,
                         tqx_codemi, tqx_rentax, tqx_codsec, tqx_monto, tqx_rendim, tqx_plarep, tqx_plaliq,
                         tqx_codcas, tqx_codacb, tqx_tipope, tqx_ctapro, tqx_t_indv) VALUES
    (2001, fqx_hoy(), '10:01:00', 'P', 'r', 'N', 'C', 'BE2031A', 101, 'F', 'PC', 1500000.00, 5.25, 30, 0, '01', 'A101', 'L', 0, 0),
    (2002, fqx_hoy(), '10:02:00', 'P', 'r', 'N', 'C', 'BE2031A', 101, 'F', 'PC', 800000.00, 5.40, 30, 0, '02', 'A201', 'L', 1, 0),
    (2003, fqx_hoy(), '10:03:00', 'P', 'r', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 1000000.00, 5.10, 30, 0, '03', 'A301', 'R', 0, 0),
    (2004, fqx_hoy(), '10:04:00', 'P', 'r', 'N', 'V', 'OBLIT27B', 205, 'F', 'P', 450000.00, 6.05, 60, 1, '01', 'A102', 'L', 0, 0),
    (2005, fqx_hoy(), '10:05:00', 'P', 'r', 'N', 'C', 'CEMAND', 310, 'V', 'P', 250000.00, 7.20, 15, 1, '02', 'A201', 'L', 0, 0);
