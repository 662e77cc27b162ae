-- Demonstration houses, their users and what each may do. The users' password hashes and the
-- days their passwords fall due are set by the installer (demoUsers() in schemainstaller.cpp):
-- a validity's days after the demonstration is created, or the day before for an expired one.

INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope, tmv_ctacli, tmv_ctacod, tmv_ctatcu, tmv_parkav) VALUES
    ('00', 'BOLSA', 'Bolsa de Valores Kavora', 'L', NULL, NULL, NULL, 'N'),
    ('01', 'VALPACIFICO', 'Valores del Pacífico S.A. Casa de Valores', 'L', '01', 1, '01', 'S'),
    ('02', 'ANDINABUR', 'Andina Bursátil S.A. Casa de Valores', 'L', '02', 1, '01', 'N'),
    ('03', 'CAPSUR', 'Capitales del Sur Casa de Valores S.A.', 'R', '03', 1, '01', 'N');

INSERT INTO seg_usuario (seg_codusu, seg_nomusu, seg_codgrp, seg_codcas, seg_codacb, seg_estado, seg_camclv, seg_feccam, seg_fecreg, seg_vigclv, seg_clvhash) VALUES
    ('OPER01', 'María Fernanda Quiroga', 'OPECAS', '01', 'A101', 'A', 'N', NULL, '2025-03-03', 90, NULL),
    ('ADMIN01', 'Jorge Luis Paredes', 'ADMCAS', '01', 'A102', 'A', 'N', NULL, '2025-03-03', 90, NULL),
    ('CONS01', 'Lucía Benavides', 'CONCAS', '01', 'A103', 'A', 'N', NULL, '2025-06-16', 90, NULL),
    ('OPER02', 'Andrés Villacrés', 'OPECAS', '02', 'A201', 'A', 'N', NULL, '2025-04-07', 90, NULL),
    ('ADMIN02', 'Patricia Cevallos', 'ADMCAS', '02', 'A202', 'A', 'N', NULL, '2025-04-07', 90, NULL),
    ('BOLSA01', 'Ricardo Almeida', 'BOLSA', '00', 'B001', 'A', 'N', NULL, '2024-11-04', 180, NULL),
    ('OPER03', 'Esteban Ordóñez', 'OPECAS', '03', 'A301', 'I', 'N', NULL, '2024-09-02', 90, NULL),
    -- Two operators the sign-on sends to the password change: one who must change it (his
    -- administrator asked for it), one whose password has fallen due (set by the installer).
    ('OPER04', 'Gabriela Montesdeoca', 'OPECAS', '01', 'A104', 'A', 'S', NULL, '2025-09-01', 90, NULL),
    ('OPER05', 'Santiago Espinosa', 'OPECAS', '01', 'A105', 'A', 'N', NULL, '2025-09-01', 90, NULL);

INSERT INTO tqx_habil_tiex (tqx_codcas, tqx_codusu, tqx_codacb, tqx_titex1, tqx_titex2, tqx_repacc, tqx_negafp, tqx_opegar) VALUES
    ('01', 'OPER01', 'A101', 'S', 'S', 'S', 'S', 'S'),
    ('01', 'ADMIN01', 'A102', 'S', 'S', 'S', 'S', 'S'),
    ('01', 'CONS01', 'A103', 'N', 'N', 'N', 'N', 'S'),
    ('02', 'OPER02', 'A201', 'S', 'N', 'S', 'N', 'S'),
    ('02', 'ADMIN02', 'A202', 'S', 'N', 'S', 'N', 'S'),
    ('00', 'BOLSA01', 'B001', 'S', 'S', 'S', 'S', 'S'),
    ('03', 'OPER03', 'A301', 'N', 'N', 'N', 'N', 'N'),
    ('01', 'OPER04', 'A104', 'S', 'S', 'S', 'S', 'S'),
    ('01', 'OPER05', 'A105', 'S', 'S', 'S', 'S', 'S');
