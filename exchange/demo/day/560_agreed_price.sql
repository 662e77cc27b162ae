-- What the agreed-price deals list: agreed-price sale offers (modality "P") of the share issue
-- TEXPARACC in both markets, each naming the house it is offered to, dated today. House 01 is
-- offered two secondary sales of house 02 (one to confirm, one to reject) and a primary one, has a
-- secondary own-account sale of its own and a primary sale for the house by its administrator, and
-- sees the sale of house 03 it rejected; a sale between houses 03 and 02 is not its own. The issue
-- stands last on the board, so that these levels leave the others in their places.

INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_hora, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, tqx_valorx,
                         tqx_codemi, tqx_rentax, tqx_codsec, tqx_plaord, tqx_tn_ord, tqx_valnom, tqx_monto, tqx_precio,
                         tqx_codcas, tqx_codacb, tqx_tipope, tqx_ctapro, tqx_t_indv, tqx_no_mul, tqx_codccp,
                         tqx_codmie, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc,
                         tqx_fecven) VALUES
    -- house 02's secondary sales offered to house 01
    (1060, fqx_hoy(), '11:20:00', 'P', '2', 'P', 'V', 'TEXPARACC', 518, 'V', 'P', 2, 0, 70000, 56000.00, 0.80,
     '02', 'A201', 'L', 0, 0, 0, '01', 'OPER02', '01', '02', 1, '01', 0.335000, '020001', fqx_hoy()),
    (1061, fqx_hoy(), '11:21:00', 'P', '2', 'P', 'V', 'TEXPARACC', 518, 'V', 'P', 2, 0, 65000, 55250.00, 0.85,
     '02', 'A201', 'L', 0, 0, 0, '01', 'OPER02', '01', '02', 1, '01', 0.335000, '020001', fqx_hoy()),
    -- OPER01's own-account secondary sale offered to house 03
    (1062, fqx_hoy(), '11:22:00', 'P', '2', 'P', 'V', 'TEXPARACC', 518, 'V', 'P', 2, 0, 62000, 50840.00, 0.82,
     '01', 'A101', 'L', 1, 0, 0, '03', 'OPER01', '01', '01', 1, '01', 0.300000, '010001', fqx_hoy()),
    -- house 03's secondary sale, rejected by house 01
    (1063, fqx_hoy(), '11:23:00', 'R', '2', 'P', 'V', 'TEXPARACC', 518, 'V', 'P', 2, 0, 65000, 50700.00, 0.78,
     '03', 'A301', 'R', 0, 0, 0, '01', 'OPER03', '01', '03', 1, '01', 0.290000, '030001', fqx_hoy()),
    -- primary sales: ADMIN01's for house 01 offered to house 02, and house 02's offered to house 01
    (1064, fqx_hoy(), '11:24:00', 'P', '1', 'P', 'V', 'TEXPARACC', 518, 'V', 'P', 3, 0, 70000, 56000.00, 0.80,
     '01', 'A102', 'L', 0, 0, 0, '02', 'ADMIN01', '01', '01', 1, '01', 0.300000, '010001', fqx_hoy()),
    (1065, fqx_hoy(), '11:25:00', 'P', '1', 'P', 'V', 'TEXPARACC', 518, 'V', 'P', 3, 0, 65000, 52650.00, 0.81,
     '02', 'A201', 'L', 0, 0, 0, '01', 'OPER02', '01', '02', 1, '01', 0.335000, '020001', fqx_hoy()),
    -- between houses 03 and 02
    (1066, fqx_hoy(), '11:26:00', 'P', '2', 'P', 'V', 'TEXPARACC', 518, 'V', 'P', 2, 0, 70000, 56000.00, 0.80,
     '03', 'A301', 'R', 0, 0, 0, '02', 'OPER03', '01', '03', 1, '01', 0.290000, '030001', fqx_hoy());

UPDATE tqx_ordenes SET tqx_codtit = 'TEXPAR', tqx_cserie = 'ACC'
    WHERE tqx_numord BETWEEN 1060 AND 1079 AND tqx_fecord = fqx_hoy();
