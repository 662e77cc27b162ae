-- The holidays of 2026 and 2027 (the markets' parameters and colours are every installation's:
-- base/030_market.sql).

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
