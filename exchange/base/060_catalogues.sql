-- The kinds of market and of interest period the windows name.

INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES
    ('1', 'Primario Renta Variable'),
    ('2', 'Secundario Renta Variable'),
    ('p', 'Primario Renta Fija'),
    ('s', 'Secundario Renta Fija'),
    ('r', 'Reporto');

INSERT INTO tmv_tpo_period (tmv_codtpe, tmv_destpe) VALUES
    ('0', 'Sin pago de intereses'),
    ('1', 'Mensual'),
    ('2', 'Bimestral'),
    ('3', 'Trimestral'),
    ('6', 'Semestral'),
    ('12', 'Anual');
