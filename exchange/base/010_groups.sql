-- The groups every installation starts with, each with the module and the access its users
-- get (dud2-dbtool user add picks the group by them): a house's operators, a house's consultation
-- users, the market's administrators (module "M": they read every house's rows) and the
-- exchange's staff.

INSERT INTO seg_grupo (seg_codgrp, seg_nomgrp) VALUES
    ('OPECAS', 'Operadores de casa de valores'),
    ('CONCAS', 'Consulta de casa de valores'),
    ('ADMCAS', 'Administradores de mercado'),
    ('BOLSA', 'Personal de la bolsa');

INSERT INTO tqx_grupo_rol (tqx_codgrp, tqx_modulo, tqx_acceso) VALUES
    ('OPECAS', 'O', 'C'),
    ('CONCAS', 'O', 'R'),
    ('ADMCAS', 'M', 'C'),
    ('BOLSA', 'A', 'C');
