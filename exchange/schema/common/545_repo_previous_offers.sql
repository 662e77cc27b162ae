-- The repo market's previous offers: repo offers a house keeps here until it transfers them to
-- the market. tqx_tiptra "D" typed in the repo order window, "V" generated at a repo's maturity;
-- tqx_estado "P" pending, "B" deleted. tqx_codsec holds the issue's title type and tqx_codclb
-- the sector of the seller or only side; the tqx_c_ columns are the buyer of a cross. The marks
-- (tqx_bander transfer, tqx_bande2 deletion) and the lock (tqx_tipblo "B", "T" or "M", held by
-- tqx_codmib) belong to the previous-offer windows. A number is unique within its date.
CREATE TABLE tqx_ordenes_p (
    tqx_numord INTEGER NOT NULL,
    tqx_fecord DATE NOT NULL,
    tqx_plaord INTEGER,
    tqx_codmer VARCHAR(1),
    tqx_valorx VARCHAR(29),
    tqx_codsec VARCHAR(3),
    tqx_valnom DECIMAL(18, 2),
    tqx_rendim DECIMAL(10, 4),
    tqx_codmie VARCHAR(21),
    tqx_tipord VARCHAR(1),
    tqx_codclb VARCHAR(3),
    tqx_ctacli VARCHAR(5),
    tqx_ctacod INTEGER,
    tqx_ctatcu VARCHAR(3),
    tqx_comccb DECIMAL(12, 6),
    tqx_codclc VARCHAR(7),
    tqx_fecven DATE,
    tqx_estado VARCHAR(1) NOT NULL,
    tqx_codtit VARCHAR(16),
    tqx_cserie VARCHAR(13),
    tqx_bander INTEGER DEFAULT 0,
    tqx_tiptra VARCHAR(1),
    tqx_codcas VARCHAR(5),
    tqx_c_dclb VARCHAR(3),
    tqx_c_mccb DECIMAL(12, 6),
    tqx_c_dclc VARCHAR(7),
    tqx_c_acli VARCHAR(5),
    tqx_c_acod INTEGER,
    tqx_c_atcu VARCHAR(3),
    tqx_codacb VARCHAR(4),
    tqx_f_crea TIMESTAMP,
    tqx_modneg VARCHAR(1),
    tqx_codemi INTEGER,
    tqx_rentax VARCHAR(1),
    tqx_t_indv INTEGER DEFAULT 0,
    tqx_titref VARCHAR(11),
    tqx_f_vent DATE,
    tqx_tasvig DECIMAL(10, 6),
    tqx_period VARCHAR(2),
    tqx_ctapro INTEGER DEFAULT 0,
    tqx_plaliq INTEGER,
    tqx_f_proc TIMESTAMP,
    tqx_bande2 INTEGER,
    tqx_tipblo VARCHAR(1),
    tqx_codmib VARCHAR(21),
    PRIMARY KEY (tqx_numord, tqx_fecord)
);
CREATE INDEX tqx_ordenes_p_casa ON tqx_ordenes_p (tqx_estado, tqx_codcas);

-- The previous-offer numbers handed out, one row per number of a date (fqx_siguiente_numorp of
-- each backend): a number is handed out once, whether or not a row is stored under it. On
-- PostgreSQL tqx_pid and tqx_marca name the connection it was handed to (its server process and
-- a random mark that only that connection holds), and a row is stored only under a number handed
-- to the connection that stores it; the embedded database leaves them empty.
CREATE TABLE tqx_numera_p (
    tqx_fecord DATE NOT NULL,
    tqx_numord INTEGER NOT NULL,
    tqx_pid INTEGER,
    tqx_marca VARCHAR(32),
    PRIMARY KEY (tqx_fecord, tqx_numord)
);
