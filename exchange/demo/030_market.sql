-- Parameters and colours of both market families ("O" primary and secondary, "R" repo,
-- "T" colours of both), today's sessions and the holidays of 2026 and 2027.

INSERT INTO tqx_parametros (tqx_parmer, tqx_tippar, tqx_parnu1, tqx_parnu2, tqx_parca1, tqx_estado) VALUES
    ('R', 'VM', NULL, NULL, 'S', 'A'),
    ('R', 'PA', NULL, NULL, 'S', 'A'),
    ('R', 'RA', 1, 359, NULL, 'A'),
    ('R', 'IP', 1, NULL, NULL, 'A'),
    ('R', 'MP', 50, NULL, NULL, 'A'),
    ('R', 'PR', 10000, NULL, NULL, 'A'),
    ('R', 'T3', 0, 3, NULL, 'A'),
    ('O', 'VM', NULL, NULL, 'N', 'A'),
    ('O', 'IP', 1, NULL, NULL, 'A'),
    ('O', 'MP', 100, NULL, NULL, 'A'),
    ('O', 'PC', NULL, NULL, 'S', 'A'),
    ('O', 'PP', NULL, NULL, 'S', 'A'),
    ('O', 'SC', NULL, NULL, 'S', 'A'),
    ('O', 'SP', NULL, NULL, 'S', 'A'),
    ('O', 'SR', NULL, NULL, 'S', 'A'),
    ('O', 'TN', NULL, NULL, 'N', 'A'),
    ('O', 'CF', 500000, NULL, NULL, 'A'),
    ('O', 'CV', 100000, NULL, NULL, 'A'),
    ('O', 'PF', 250000, NULL, NULL, 'A'),
    ('O', 'PV', 50000, NULL, NULL, 'A'),
    ('O', 'RF', 100000, NULL, NULL, 'A'),
    ('O', 'RV', 25000, NULL, NULL, 'A'),
    ('O', 'T1', 0, 3, NULL, 'A'),
    ('O', 'T2', 0, 3, NULL, 'A'),
    ('O', 'TC', 0, 3, NULL, 'A'),
    ('O', 'TP', 0, 5, NULL, 'A'),
    ('O', 'TR', 0, 3, NULL, 'A'),
    ('O', 'PA', NULL, NULL, 'N', 'I');

INSERT INTO tqx_para_color (tqx_parmer, tqx_tippar, tqx_vb_rgb) VALUES
    ('R', 'B1', 'HD2CCC4'),
    ('R', 'B3', 'HFFC0C0'),
    ('R', 'R1', 'HF8F8F1'),
    ('R', 'R2', 'HF4F4EA'),
    ('R', 'F2', 'HA00000'),
    ('R', 'E1', 'H8000'),
    ('O', 'B1', 'HCCCFBF'),
    ('O', 'B2', 'H808000'),
    ('O', 'B3', 'HAEAA87'),
    ('O', 'R1', 'H80000005'),
    ('O', 'R2', 'HF9F9F7'),
    ('O', 'F3', 'H80FF'),
    ('O', 'F6', 'H8000'),
    ('T', 'FM', 'HC0'),
    ('T', 'FX', 'HC0');

-- The sessions of the day the demonstration is created.
INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, tqx_tietra, tqx_tiedet)
    SELECT fqx_hoy(), 'P', 1, 'A', 240, '09:30:00', 45, 0 FROM dual;
INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, tqx_tietra, tqx_tiedet)
    SELECT fqx_hoy(), 'S', 1, 'A', 300, '09:00:00', 75, 15 FROM dual;
INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, tqx_tietra, tqx_tiedet)
    SELECT fqx_hoy(), 'R', 1, 'A', 120, '10:00:00', 30, 0 FROM dual;

INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano, tmv_desfer) VALUES
    (1, 1, 2026, 'Año Nuevo'),
    (16, 2, 2026, 'Carnaval'),
    (17, 2, 2026, 'Carnaval'),
    (3, 4, 2026, 'Viernes Santo'),
    (1, 5, 2026, 'Día del Trabajo'),
    (25, 5, 2026, 'Fiesta Nacional'),
    (10, 8, 2026, 'Día de la Independencia'),
    (9, 10, 2026, 'Fiesta cívica'),
    (2, 11, 2026, 'Día de los Difuntos'),
    (3, 11, 2026, 'Fiesta de la ciudad'),
    (25, 12, 2026, 'Navidad'),
    (1, 1, 2027, 'Año Nuevo'),
    (8, 2, 2027, 'Carnaval'),
    (9, 2, 2027, 'Carnaval'),
    (26, 3, 2027, 'Viernes Santo'),
    (30, 4, 2027, 'Día del Trabajo'),
    (24, 5, 2027, 'Fiesta Nacional'),
    (9, 8, 2027, 'Día de la Independencia'),
    (8, 10, 2027, 'Fiesta cívica'),
    (1, 11, 2027, 'Día de los Difuntos'),
    (2, 11, 2027, 'Fiesta de la ciudad'),
    (24, 12, 2027, 'Navidad');
