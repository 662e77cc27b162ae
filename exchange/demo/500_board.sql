-- The issuers, the agents and the adjustment units behind the board's book (day/500_board.sql).

INSERT INTO tmv_emisores (tmv_codemi, tmv_nomemi, tmv_estado) VALUES
    (101, 'MINISTERIO DE FINANZAS', 'A'),
    (205, 'BANCO DEL LITORAL S.A.', 'A'),
    (310, 'CEMENTERA ANDINA C.A.', 'A'),
    (412, 'ELECTRICA DEL SUR S.A.', 'A'),
    (518, 'TEXTILES PAREDES CIA. LTDA.', 'I');

INSERT INTO tmv_agentes (tmv_codacb, tmv_codcas, tmv_nomacb, tmv_tipope) VALUES
    ('A101', '01', 'María Fernanda Quiroga', 'L'),
    ('A102', '01', 'Jorge Luis Paredes', 'L'),
    ('A103', '01', 'Lucía Benavides', 'L'),
    ('A104', '01', 'Gabriela Montesdeoca', 'L'),
    ('A105', '01', 'Santiago Espinosa', 'L'),
    ('A201', '02', 'Andrés Villacrés', 'L'),
    ('A202', '02', 'Patricia Cevallos', 'L'),
    ('A301', '03', 'Esteban Ordóñez', 'R'),
    ('B001', '00', 'Ricardo Almeida', 'L');

INSERT INTO tqx_unidad_ajuste (tqx_valorx, tqx_unidad) VALUES
    ('BE2031A', 1000),
    ('OBLIT27B', 500);
