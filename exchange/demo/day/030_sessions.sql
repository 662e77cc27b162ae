-- The day's sessions, in process since the demonstration's day began: their elapsed minutes count
-- on from the server's instant they were written (tqx_fectra), so that every reload of the session
-- bars agrees with the terminal's own minute count.
INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, tqx_tietra, tqx_tiedet,
                        tqx_fectra)
    SELECT fqx_hoy(), 'P', 1, 'A', 240, '09:30:00', 45, 0, fqx_ahora() FROM dual;
INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, tqx_tietra, tqx_tiedet,
                        tqx_fectra)
    SELECT fqx_hoy(), 'S', 1, 'A', 300, '09:00:00', 75, 15, fqx_ahora() FROM dual;
INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, tqx_tietra, tqx_tiedet,
                        tqx_fectra)
    SELECT fqx_hoy(), 'R', 1, 'A', 120, '10:00:00', 30, 0, fqx_ahora() FROM dual;
