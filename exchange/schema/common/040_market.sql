-- Parameters, colours, trading sessions and holidays of the markets.

-- tqx_parmer: "R" repo, "O" primary and secondary, "T" both families (colours).
CREATE TABLE tqx_parametros (
    tqx_parmer VARCHAR(1) NOT NULL,
    tqx_tippar VARCHAR(2) NOT NULL,
    tqx_parnu1 NUMERIC(20, 4),
    tqx_parnu2 NUMERIC(20, 4),
    tqx_parca1 VARCHAR(20),
    tqx_estado VARCHAR(1) NOT NULL,
    PRIMARY KEY (tqx_parmer, tqx_tippar)
);

-- The parameters in force that the terminal loads. The database's own ("H0", the hour up to
-- which T+0 orders are taken, read by fqx_valida_ht) stay in the table.
CREATE VIEW vqx_parametros (tqx_parmer, tqx_tippar, tqx_parnu1, tqx_parnu2, tqx_parca1) AS
    SELECT tqx_parmer, tqx_tippar, tqx_parnu1, tqx_parnu2, tqx_parca1
    FROM tqx_parametros
    WHERE tqx_estado = 'A' AND tqx_tippar <> 'H0';

-- tqx_vb_rgb: a Windows colour number in hexadecimal after an "H" (H8080FF), as the terminal
-- reads it with a leading "&".
CREATE TABLE tqx_para_color (
    tqx_parmer VARCHAR(1) NOT NULL,
    tqx_tippar VARCHAR(2) NOT NULL,
    tqx_vb_rgb VARCHAR(12) NOT NULL,
    PRIMARY KEY (tqx_parmer, tqx_tippar)
);

-- The trading sessions of each day: tqx_parmer "P" primary, "S" secondary, "R" repo (sessions 1, 2);
-- tqx_estado "A" in process, "D" stopped, "C" finished, "F" closed, Null not started;
-- tqx_parase the configured length and tqx_tiedet the minutes taken off it, tqx_tietra the elapsed
-- minutes; tqx_horini the start time as "HH:MM:SS". tqx_fectra: the server's instant at which
-- tqx_tietra was counted; while the session is in process its minutes run on from there.
CREATE TABLE tqx_sesion (
    tqx_fecses DATE NOT NULL,
    tqx_parmer VARCHAR(1) NOT NULL,
    tqx_numses INTEGER NOT NULL,
    tqx_estado VARCHAR(1),
    tqx_parase INTEGER,
    tqx_horini VARCHAR(8),
    tqx_tietra INTEGER,
    tqx_tiedet INTEGER,
    tqx_fectra TIMESTAMP,
    PRIMARY KEY (tqx_fecses, tqx_parmer, tqx_numses)
);

-- The sessions of the server's day, with the server's time of day when the query ran. A session
-- in process whose count has an instant gives its elapsed minutes on the server's clock: the
-- minutes counted then and every whole minute of the clock passed since, as the terminal's own
-- minute count adds them, so that a reload never sets the count back.
CREATE VIEW vqx_sesiones (tqx_parmer, tqx_estado, tqx_numses, tqx_parase, tqx_horini, tqx_tietra,
                          horaservidor, tqx_tiedet, tqx_fecses) AS
    SELECT tqx_parmer, tqx_estado, tqx_numses, tqx_parase, tqx_horini,
           CASE WHEN tqx_estado = 'A' AND tqx_fectra IS NOT NULL
                THEN tqx_tietra + fqx_minutos_desde(tqx_fectra) ELSE tqx_tietra END,
           fqx_hora(), tqx_tiedet, tqx_fecses
    FROM tqx_sesion
    WHERE tqx_fecses = fqx_hoy();

-- Holidays: a date is a holiday when a row matches its day, month and year.
CREATE TABLE tmv_d_feriados (
    tmv_fecdia INTEGER NOT NULL,
    tmv_fecmes INTEGER NOT NULL,
    tmv_fecano INTEGER NOT NULL,
    tmv_desfer VARCHAR(60),
    PRIMARY KEY (tmv_fecano, tmv_fecmes, tmv_fecdia)
);
