-- What the offer administration lists: pending offers of both sides in every market of both
-- families, of the user, of other users of his house and of other houses, each with its owner,
-- its client, sector, account and commission, so that an offer can be modified as well as
-- withdrawn. Most join levels the board already shows, entered later than the level's first
-- offer, so that the board and its offer books read as before.

INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx,
                         tqx_codemi, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio,
                         tqx_codcas, tqx_codacb, tqx_tipope, tqx_ctapro, tqx_t_indv, tqx_no_mul, tqx_codccp,
                         tqx_codmie, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc,
                         tqx_fecven) VALUES
    -- OPER01's share buy at T+2 (a level of its own, modifiable out of the T+0 hours): a natural
    -- person's, on its default account
    (1040, fqx_hoy(), '11:00:00', 'P', '2', 'N', 'C', 'CEMAND', 310, 'V', 'P', 2, 0, 1200, 2916.00, 2.43,
     '01', 'A101', 'L', 0, 0, 0, NULL, 'OPER01', '05', '01', 7, '02', 0.460000, '010006', fqx_hoy()),
    -- OPER01's fixed-income sell, and ADMIN01's primary sale and primary share sale for the house
    (1041, fqx_hoy(), '11:01:00', 'P', 's', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 0, 0, 50000, 49375.00, 98.75,
     '01', 'A101', 'L', 0, 0, 0, NULL, 'OPER01', '01', '01', 1, '01', 0.330000, '010001', fqx_hoy()),
    (1042, fqx_hoy(), '11:02:00', 'P', 'p', 'N', 'V', 'BE2031A', 101, 'F', 'PC', 3, 0, 100000, 99050.00, 99.05,
     '01', 'A102', 'L', 0, 0, 0, NULL, 'ADMIN01', '02', '01', 2, '02', 0.270000, '010002', fqx_hoy()),
    (1043, fqx_hoy(), '11:03:00', 'P', '1', 'N', 'V', 'CEMAND', 310, 'V', 'P', 3, 0, 5000, 12500.00, 2.50,
     '01', 'A102', 'L', 1, 0, 0, NULL, 'ADMIN01', '01', '01', 1, '01', 0.300000, '010001', fqx_hoy()),
    -- OPER01's auction sale with house 02 as counterparty
    (1044, fqx_hoy(), '11:04:00', 'P', 's', 'R', 'V', 'OBLIT27B', 205, 'F', 'P', 1, 0, 20000, 20050.00, 100.25,
     '01', 'A101', 'L', 0, 0, 0, '02', 'OPER01', '05', '01', 7, '02', 0.530000, '010006', fqx_hoy()),
    -- other houses: a buy of house 03 and a share sale of house 02
    (1045, fqx_hoy(), '11:05:00', 'P', 's', 'N', 'C', 'BE2031A', 101, 'F', 'PC', 0, 0, 40000, 39220.00, 98.05,
     '03', 'A301', 'R', 0, 0, 0, NULL, 'OPER03', '01', '03', 1, '01', 0.290000, '030001', fqx_hoy()),
    (1046, fqx_hoy(), '11:06:00', 'P', '2', 'N', 'V', 'CEMAND', 310, 'V', 'P', 0, 0, 800, 2000.00, 2.50,
     '02', 'A201', 'L', 0, 0, 0, NULL, 'OPER02', '01', '02', 1, '01', 0.335000, '020001', fqx_hoy());

INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx,
                         tqx_codemi, tqx_rentax, tqx_codsec, tqx_monto, tqx_rendim, tqx_plarep, tqx_plaliq,
                         tqx_codcas, tqx_codacb, tqx_tipope, tqx_ctapro, tqx_t_indv, tqx_codmie, tqx_codclb,
                         tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc, tqx_fecven) VALUES
    -- repo: OPER01's buy and ADMIN01's sell for the house, and a sell of house 02
    (2040, fqx_hoy(), '11:00:00', 'P', 'r', 'N', 'C', 'BE2031A', 101, 'F', 'PC', 300000.00, 5.25, 30, 0,
     '01', 'A101', 'L', 0, 0, 'OPER01', '05', '01', 7, '02', 0.490000, '010006', fqx_hoy()),
    (2041, fqx_hoy(), '11:01:00', 'P', 'r', 'N', 'V', 'OBLIT27B', 205, 'F', 'P', 200000.00, 6.05, 60, 1,
     '01', 'A102', 'L', 1, 0, 'ADMIN01', '01', '01', 1, '01', 0.340000, '010001', fqx_hoy()),
    (2042, fqx_hoy(), '11:02:00', 'P', 'r', 'N', 'V', 'OBLIT27B', 205, 'F', 'P', 150000.00, 6.05, 60, 1,
     '02', 'A201', 'L', 0, 0, 'OPER02', '01', '02', 1, '01', 0.365000, '020001', fqx_hoy());

UPDATE tqx_ordenes SET tqx_codtit = (SELECT e.tqx_codtit FROM tqx_emisiones e
                                     WHERE e.tqx_codtit || e.tqx_cserie = tqx_ordenes.tqx_valorx),
                       tqx_cserie = (SELECT e.tqx_cserie FROM tqx_emisiones e
                                     WHERE e.tqx_codtit || e.tqx_cserie = tqx_ordenes.tqx_valorx)
    WHERE tqx_fecord = fqx_hoy() AND (tqx_numord BETWEEN 1040 AND 1079 OR tqx_numord BETWEEN 2040 AND 2079);
