-- House 01's second operator OPER06, who holds the lock of one of the day's previous offers
-- (day/565_previous_offers.sql).

INSERT INTO seg_usuario (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, seg_estado, seg_camclv, seg_feccam, seg_fecreg, seg_vigclv, seg_clvhash) VALUES
    ('OPER06', 'Valeria Chiriboga', 'OPECAS', '01', 'A106', 'A', 'N', NULL, '2025-09-01', 90, NULL);

INSERT INTO tmv_agentes (tmv_codacb, tmv_codcas, tmv_nomacb, tmv_tipope) VALUES
    ('A106', '01', 'Valeria Chiriboga', 'L');

INSERT INTO tqx_habil_tiex (tqx_codcas, tqx_codusu, tqx_codacb, tqx_titex1, tqx_titex2, tqx_repacc, tqx_negafp, tqx_opegar) VALUES
    ('01', 'OPER06', 'A106', 'S', 'S', 'S', 'S', 'S');
