-- The order book as the market board reads it: the issuers, the agents, the orders, and the four
-- board views that pair each side's price levels of one issue, term and modality.

CREATE TABLE tmv_emisores (
    tmv_codemi INTEGER NOT NULL PRIMARY KEY,
    tmv_nomemi VARCHAR(100) NOT NULL,
    tmv_estado VARCHAR(1) NOT NULL
);

-- tmv_codacb: the agent's code of four characters, as the order record carries it.
-- tmv_tipope: "L" local operator, "R" remote.
CREATE TABLE tmv_agentes (
    tmv_codacb VARCHAR(4) NOT NULL PRIMARY KEY,
    tmv_codcas VARCHAR(5) NOT NULL REFERENCES tmv_casas (tmv_codcas),
    tmv_nomacb VARCHAR(100) NOT NULL,
    tmv_tipope VARCHAR(1) NOT NULL
);

CREATE VIEW vqx_agentes_cb (tmv_codacb, tmv_codcas, tmv_nomacb, tmv_tipope) AS
    SELECT tmv_codacb, tmv_codcas, tmv_nomacb, tmv_tipope FROM tmv_agentes;

-- The unit to which the total of a secondary fixed-income level with several offers is adjusted.
CREATE TABLE tqx_unidad_ajuste (
    tqx_valorx VARCHAR(29) NOT NULL PRIMARY KEY,
    tqx_unidad DECIMAL(18, 2) NOT NULL
);

-- One row per order. tqx_codmer: "p" primary fixed income, "1" primary shares, "s" secondary
-- fixed income, "2" secondary shares, "r"/"R" repo. tqx_tipord "C" buy, "V" sell.
-- tqx_estado "P" pending. tqx_valnom: shares or nominal value; tqx_monto: amount in money;
-- repo orders carry their yield (tqx_rendim), repo term (tqx_plarep) and settlement days (tqx_plaliq).
CREATE TABLE tqx_ordenes (
    tqx_numord INTEGER NOT NULL,
    tqx_fecord DATE NOT NULL,
    tqx_hora VARCHAR(8),
    tqx_estado VARCHAR(1) NOT NULL,
    tqx_codmer VARCHAR(1) NOT NULL,
    tqx_modneg VARCHAR(1) NOT NULL,
    tqx_tipord VARCHAR(1) NOT NULL,
    tqx_valorx VARCHAR(29) NOT NULL,
    tqx_codemi INTEGER REFERENCES tmv_emisores (tmv_codemi),
    tqx_rentax VARCHAR(1) NOT NULL,
    tqx_codsec VARCHAR(2) NOT NULL,
    tqx_plaord INTEGER,
    tqx_tn_ord INTEGER DEFAULT 0,
    tqx_valnom DECIMAL(18, 2),
    tqx_monto DECIMAL(18, 2),
    tqx_precio DECIMAL(18, 6),
    tqx_rendim DECIMAL(10, 4),
    tqx_plarep INTEGER,
    tqx_plaliq INTEGER,
    tqx_codcas VARCHAR(5) REFERENCES tmv_casas (tmv_codcas),
    tqx_codacb VARCHAR(4) REFERENCES tmv_agentes (tmv_codacb),
    tqx_tipope VARCHAR(1),
    tqx_ctapro INTEGER DEFAULT 0,
    tqx_codccp VARCHAR(5),
    tqx_op_esp INTEGER DEFAULT 0,
    tqx_conamo VARCHAR(1),
    tqx_codclb VARCHAR(2),
    tqx_f_vent DATE,
    tqx_tasvig DECIMAL(10, 6),
    tqx_period VARCHAR(2),
    tqx_t_indv INTEGER DEFAULT 0,
    tqx_no_mul INTEGER DEFAULT 0,
    PRIMARY KEY (tqx_numord, tqx_fecord)
);
CREATE INDEX tqx_ordenes_libro ON tqx_ordenes (tqx_estado, tqx_codmer, tqx_valorx, tqx_tipord);
-- The earliest pending order at an issue's price (fqx_tipo_ope, twice a board row) is the first
-- entry of this index, with its operator type in the entry: one seek, no sort, no table read.
CREATE INDEX tqx_ordenes_precio ON tqx_ordenes (tqx_estado, tqx_codmer, tqx_valorx, tqx_precio, tqx_fecord, tqx_hora,
                                                tqx_numord, tqx_tipope);

-- Each side's price levels of the pending orders (one row per level, described by its earliest
-- order), ranked within its issue, term, modality and all-or-none group: buy prices from the
-- highest, sell prices from the lowest. The board views pair the levels of equal rank in one pass.
-- The windows partition by the pairing's keys first and the side last, so that a server that sorts
-- once for the levels finds the ranks and the pairs already in order (PostgreSQL sorts only within
-- each issue's group instead of the whole book again).
CREATE VIEW vqx_niveles_cv AS
SELECT n.*,
       ROW_NUMBER() OVER (PARTITION BY n.tqx_codmer, n.tqx_plaord, n.tqx_valorx, n.tqx_tn_ord, n.tqx_modneg, n.tqx_tipord
                          ORDER BY CASE WHEN n.tqx_tipord = 'C' THEN -n.tqx_precio ELSE n.tqx_precio END) AS tqx_rango
FROM (
    SELECT o.tqx_tipord, o.tqx_codmer, o.tqx_plaord, o.tqx_valorx, o.tqx_tn_ord, o.tqx_modneg, o.tqx_precio,
           o.tqx_numord, o.tqx_fecord, o.tqx_rentax, o.tqx_codsec, o.tqx_codemi, o.tqx_ctapro,
           o.tqx_f_vent, o.tqx_tasvig, o.tqx_period, o.tqx_t_indv, o.tqx_no_mul,
           COUNT(*) OVER w AS tqx_canord,
           SUM(o.tqx_valnom) OVER w AS tqx_valnom,
           SUM(o.tqx_monto) OVER w AS tqx_monto,
           ROW_NUMBER() OVER (PARTITION BY o.tqx_codmer, o.tqx_plaord, o.tqx_valorx, o.tqx_tn_ord, o.tqx_modneg,
                                           o.tqx_tipord, o.tqx_precio
                              ORDER BY o.tqx_fecord, o.tqx_hora, o.tqx_numord) AS tqx_primera
    FROM tqx_ordenes o
    WHERE o.tqx_estado = 'P' AND o.tqx_codmer IN ('p', '1', 's', '2')
    WINDOW w AS (PARTITION BY o.tqx_codmer, o.tqx_plaord, o.tqx_valorx, o.tqx_tn_ord, o.tqx_modneg, o.tqx_tipord, o.tqx_precio)
) n
WHERE n.tqx_primera = 1;

-- The operator's board of the primary and secondary markets as computed from the book: one row per
-- pair of levels, with each side's operator type as fqx_tipo_ope gives it (that of the earliest
-- pending order at the side's price of the issue and market, whatever its side, term or modality).
-- Every value of a row depends only on the pending orders of its issue in its market, so the rows
-- of one issue and market can be computed apart from the rest of the book. The levels of equal rank
-- are paired by a window over each rank (one row kept of its one or two sides) rather than by a
-- grouping: both backends push a filter on the issue and market down through windows, and SQLite
-- does not push one into a grouped subquery.
CREATE VIEW vqx_pares_cv AS
SELECT p.tqx_codmer, p.tqx_plaord, p.tqx_valorx, p.tqx_tn_ord, p.tqx_modneg, p.tqx_canorc, p.tqx_valnoc,
       p.tqx_montoc, p.tqx_precic, p.tqx_preciv, p.tqx_montov, p.tqx_valnov, p.tqx_canorv, p.tqx_numorc,
       p.tqx_fecorc, p.tqx_numorv, p.tqx_fecorv, p.tqx_f_vent, p.tqx_tasvig, p.tqx_period, p.tqx_merkav,
       p.tqx_t_indv, p.tqx_no_mul, p.tqx_ctaprc, p.tqx_ctaprv, p.tqx_rentax, p.tqx_codsec, p.tqx_codemi,
       CASE WHEN p.tqx_canorv IS NULL THEN NULL ELSE (
           SELECT t.tqx_tipope FROM tqx_ordenes t
           WHERE t.tqx_estado = 'P' AND t.tqx_codmer = p.tqx_codmer AND t.tqx_valorx = p.tqx_valorx
             AND t.tqx_precio = p.tqx_preciv
           ORDER BY t.tqx_fecord, t.tqx_hora, t.tqx_numord
           LIMIT 1) END AS tqx_tipopv,
       CASE WHEN p.tqx_canorc IS NULL THEN NULL ELSE (
           SELECT t.tqx_tipope FROM tqx_ordenes t
           WHERE t.tqx_estado = 'P' AND t.tqx_codmer = p.tqx_codmer AND t.tqx_valorx = p.tqx_valorx
             AND t.tqx_precio = p.tqx_precic
           ORDER BY t.tqx_fecord, t.tqx_hora, t.tqx_numord
           LIMIT 1) END AS tqx_tipopc
FROM (
SELECT tqx_codmer,
       tqx_plaord,
       tqx_valorx,
       tqx_tn_ord,
       tqx_modneg,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_canord END) OVER k AS tqx_canorc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_valnom END) OVER k AS tqx_valnoc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_monto END) OVER k AS tqx_montoc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_precio END) OVER k AS tqx_precic,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_precio END) OVER k AS tqx_preciv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_monto END) OVER k AS tqx_montov,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_valnom END) OVER k AS tqx_valnov,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_canord END) OVER k AS tqx_canorv,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_numord END) OVER k AS tqx_numorc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_fecord END) OVER k AS tqx_fecorc,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_numord END) OVER k AS tqx_numorv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_fecord END) OVER k AS tqx_fecorv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_f_vent END) OVER k AS tqx_f_vent,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_tasvig END) OVER k AS tqx_tasvig,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_period END) OVER k AS tqx_period,
       CASE WHEN tqx_codmer IN ('p', '1') THEN 'P' ELSE 'S' END AS tqx_merkav,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_t_indv END) OVER k,
                MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_t_indv END) OVER k) AS tqx_t_indv,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_no_mul END) OVER k,
                MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_no_mul END) OVER k) AS tqx_no_mul,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_ctapro END) OVER k AS tqx_ctaprc,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_ctapro END) OVER k AS tqx_ctaprv,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_rentax END) OVER k,
                MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_rentax END) OVER k) AS tqx_rentax,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codsec END) OVER k,
                MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codsec END) OVER k) AS tqx_codsec,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codemi END) OVER k,
                MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codemi END) OVER k) AS tqx_codemi,
       tqx_tipord,
       MIN(tqx_tipord) OVER k AS tqx_lado_fila
FROM vqx_niveles_cv
WINDOW k AS (PARTITION BY tqx_codmer, tqx_plaord, tqx_valorx, tqx_tn_ord, tqx_modneg, tqx_rango)
) p
WHERE p.tqx_tipord = p.tqx_lado_fila;

-- The operator's board as the board reads it: vqx_pares_cv's rows, kept by triggers on tqx_ordenes
-- that compute again the rows of each issue and market an order enters or leaves (a new, changed or
-- deleted order, or one whose state takes it into or out of the pending book). Computing the whole
-- board's levels at every refresh costs the window passes over the whole book; a change touches
-- one issue's orders only. The table takes the view's column types on each backend; within one
-- issue and market its rows are stored in the view's order.
CREATE TABLE tqx_tablero_cv AS SELECT * FROM vqx_pares_cv WHERE 1 = 0;
CREATE INDEX tqx_tablero_cv_emision ON tqx_tablero_cv (tqx_codmer, tqx_valorx);

CREATE VIEW vqx_ordenes_cv AS
SELECT tqx_codmer, tqx_plaord, tqx_valorx, tqx_tn_ord, tqx_modneg, tqx_canorc, tqx_valnoc, tqx_montoc, tqx_precic,
       tqx_preciv, tqx_montov, tqx_valnov, tqx_canorv, tqx_numorc, tqx_fecorc, tqx_numorv, tqx_fecorv, tqx_f_vent,
       tqx_tasvig, tqx_period, tqx_merkav, tqx_t_indv, tqx_no_mul, tqx_ctaprc, tqx_ctaprv, tqx_rentax, tqx_codsec,
       tqx_codemi, tqx_tipopv, tqx_tipopc
FROM tqx_tablero_cv;

-- Each pending order of the primary and secondary markets ranked within its side and group, by
-- price and then time: the administrator's board pairs single orders and shows their agents.
CREATE VIEW vqx_ordenes_rango AS
SELECT o.*,
       ROW_NUMBER() OVER (PARTITION BY o.tqx_tipord, o.tqx_codmer, o.tqx_plaord, o.tqx_valorx, o.tqx_tn_ord, o.tqx_modneg
                          ORDER BY CASE WHEN o.tqx_tipord = 'C' THEN -o.tqx_precio ELSE o.tqx_precio END,
                                   o.tqx_fecord, o.tqx_hora, o.tqx_numord) AS tqx_rango
FROM tqx_ordenes o
WHERE o.tqx_estado = 'P';

CREATE VIEW vqx_orden_adm AS
SELECT tqx_codmer,
       tqx_plaord,
       tqx_valorx,
       tqx_tn_ord,
       tqx_modneg,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codacb END) AS tqx_codacc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_valnom END) AS tqx_valnoc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_monto END) AS tqx_montoc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_precio END) AS tqx_precic,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_precio END) AS tqx_preciv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_monto END) AS tqx_montov,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_valnom END) AS tqx_valnov,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codacb END) AS tqx_codacv,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_numord END) AS tqx_numorc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_fecord END) AS tqx_fecorc,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_numord END) AS tqx_numorv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_fecord END) AS tqx_fecorv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_f_vent END) AS tqx_f_vent,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_tasvig END) AS tqx_tasvig,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_period END) AS tqx_period,
       CASE WHEN tqx_codmer IN ('p', '1') THEN 'P' ELSE 'S' END AS tqx_merkav,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_t_indv END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_t_indv END)) AS tqx_t_indv,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_no_mul END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_no_mul END)) AS tqx_no_mul,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_ctapro END) AS tqx_ctaprc,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_ctapro END) AS tqx_ctaprv,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_rentax END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_rentax END)) AS tqx_rentax,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codsec END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codsec END)) AS tqx_codsec,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codemi END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codemi END)) AS tqx_codemi
FROM vqx_ordenes_rango
WHERE tqx_codmer IN ('p', '1', 's', '2')
GROUP BY tqx_codmer, tqx_plaord, tqx_valorx, tqx_tn_ord, tqx_modneg, tqx_rango;

-- Each side's repo levels (term, yield and settlement days) of one issue and modality, ranked:
-- buy yields from the lowest, sell yields from the highest.
CREATE VIEW vqx_niveles_rep AS
SELECT n.*,
       ROW_NUMBER() OVER (PARTITION BY n.tqx_tipord, n.tqx_codmer, n.tqx_modneg, n.tqx_valorx
                          ORDER BY CASE WHEN n.tqx_tipord = 'V' THEN -n.tqx_rendim ELSE n.tqx_rendim END,
                                   n.tqx_plarep, n.tqx_plaliq) AS tqx_rango
FROM (
    SELECT o.tqx_tipord, o.tqx_codmer, o.tqx_modneg, o.tqx_valorx, o.tqx_rendim, o.tqx_plarep, o.tqx_plaliq,
           o.tqx_rentax, o.tqx_codsec, o.tqx_codemi, o.tqx_ctapro, o.tqx_t_indv,
           COUNT(*) OVER w AS tqx_canord,
           SUM(o.tqx_monto) OVER w AS tqx_monto,
           ROW_NUMBER() OVER (PARTITION BY o.tqx_tipord, o.tqx_codmer, o.tqx_modneg, o.tqx_valorx, o.tqx_rendim,
                                           o.tqx_plarep, o.tqx_plaliq
                              ORDER BY o.tqx_fecord, o.tqx_hora, o.tqx_numord) AS tqx_primera
    FROM tqx_ordenes o
    WHERE o.tqx_estado = 'P' AND o.tqx_codmer IN ('r', 'R')
    WINDOW w AS (PARTITION BY o.tqx_tipord, o.tqx_codmer, o.tqx_modneg, o.tqx_valorx, o.tqx_rendim, o.tqx_plarep, o.tqx_plaliq)
) n
WHERE n.tqx_primera = 1;

-- The operator's repo board.
CREATE VIEW vqx_orden_covt AS
SELECT tqx_codmer,
       tqx_modneg,
       tqx_valorx,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_canord END) AS tqx_canorc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_monto END) AS tqx_valnoc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_rendim END) AS tqx_rendic,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_plarep END) AS tqx_plaorc,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_plarep END) AS tqx_plaorv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_rendim END) AS tqx_rendiv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_monto END) AS tqx_valnov,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_canord END) AS tqx_canorv,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_t_indv END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_t_indv END)) AS tqx_t_indv,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_rentax END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_rentax END)) AS tqx_rentax,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_ctapro END) AS tqx_ctaprc,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_ctapro END) AS tqx_ctaprv,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_plaliq END) AS tqx_plalic,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_plaliq END) AS tqx_plaliv,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codsec END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codsec END)) AS tqx_codsec,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codemi END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codemi END)) AS tqx_codemi
FROM vqx_niveles_rep
GROUP BY tqx_codmer, tqx_modneg, tqx_valorx, tqx_rango;

-- Each pending repo order ranked within its side, issue and modality.
CREATE VIEW vqx_ordenes_rango_rep AS
SELECT o.*,
       ROW_NUMBER() OVER (PARTITION BY o.tqx_tipord, o.tqx_codmer, o.tqx_modneg, o.tqx_valorx
                          ORDER BY CASE WHEN o.tqx_tipord = 'V' THEN -o.tqx_rendim ELSE o.tqx_rendim END,
                                   o.tqx_plarep, o.tqx_plaliq, o.tqx_fecord, o.tqx_hora, o.tqx_numord) AS tqx_rango
FROM tqx_ordenes o
WHERE o.tqx_estado = 'P' AND o.tqx_codmer IN ('r', 'R');

-- The administrator's repo board: single orders with their agents, numbers and dates.
CREATE VIEW vqx_orden_mcmv AS
SELECT tqx_codmer,
       tqx_modneg,
       tqx_valorx,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codacb END) AS tqx_codacc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_monto END) AS tqx_valnoc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_rendim END) AS tqx_rendic,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_plarep END) AS tqx_plaorc,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_plarep END) AS tqx_plaorv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_rendim END) AS tqx_rendiv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_monto END) AS tqx_valnov,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codacb END) AS tqx_codacv,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_t_indv END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_t_indv END)) AS tqx_t_indv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_fecord END) AS tqx_fecorv,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_numord END) AS tqx_numorv,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_fecord END) AS tqx_fecorc,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_numord END) AS tqx_numorc,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_rentax END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_rentax END)) AS tqx_rentax,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_ctapro END) AS tqx_ctaprc,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_ctapro END) AS tqx_ctaprv,
       MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_plaliq END) AS tqx_plalic,
       MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_plaliq END) AS tqx_plaliv,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codsec END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codsec END)) AS tqx_codsec,
       COALESCE(MAX(CASE WHEN tqx_tipord = 'V' THEN tqx_codemi END), MAX(CASE WHEN tqx_tipord = 'C' THEN tqx_codemi END)) AS tqx_codemi
FROM vqx_ordenes_rango_rep
GROUP BY tqx_codmer, tqx_modneg, tqx_valorx, tqx_rango;
