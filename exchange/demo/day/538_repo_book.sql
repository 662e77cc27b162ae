-- The repo book beyond its fixed-income offers: a sale on an individual title of PAGINDT (its
-- maturity, rate and period as the title table holds them) and a purchase on shares of a category
-- repos take. With the amortisation of OBLIT27B two business days out and the maturity of OBLIT27B
-- on the 365-day basis, the repo window meets each of its term and client rules on the demo book.
INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx,
                         tqx_codemi, tqx_rentax, tqx_codsec, tqx_monto, tqx_rendim, tqx_plarep, tqx_plaliq,
                         tqx_codcas, tqx_codacb, tqx_tipope, tqx_ctapro, tqx_f_vent, tqx_tasvig, tqx_period,
                         tqx_t_indv) VALUES
    (2009, fqx_hoy(), '10:06:00', 'P', 'r', 'N', 'V', 'PAGINDT', 205, 'F', 'P', 200000.00, 5.60, 30, 1,
     '03', 'A301', 'R', 0, '2028-06-30', 5.250000, '3', 1),
    (2010, fqx_hoy(), '10:07:00', 'P', 'r', 'N', 'C', 'BANLITACC', 205, 'V', 'P', 120000.00, 7.45, 15, 0,
     '01', 'A101', 'L', 0, NULL, NULL, NULL, 0);
