-- The auctions of the day: one row per offer that goes, or is about to go, to auction.
-- tqx_estado "P" about to go to auction (the lists of offers near their auction); the auction's
-- later phases add states of their own. tqx_codmer as in tqx_ordenes; the repo rows carry the
-- repo term in tqx_plaord, the amount in tqx_valnoy, the yield and the settlement days.
-- tqx_codacc / tqx_codacv are the buy and sell agents, tqx_codccc / tqx_codccv their houses.
CREATE TABLE tqx_subastas (
    tqx_numsub INTEGER NOT NULL,
    tqx_fecsub DATE NOT NULL,
    tqx_estado VARCHAR(1) NOT NULL,
    tqx_codmer VARCHAR(1) NOT NULL,
    tqx_modneg VARCHAR(1) NOT NULL,
    tqx_plaord INTEGER,
    tqx_tn_sub VARCHAR(1),
    tqx_valorx VARCHAR(20) NOT NULL,
    tqx_codtit VARCHAR(12),
    tqx_cserie VARCHAR(8),
    tqx_valnox DECIMAL(18, 0),
    tqx_valnoy DECIMAL(18, 2),
    tqx_precio DECIMAL(18, 6),
    tqx_rendim DECIMAL(10, 4),
    tqx_plaliq INTEGER,
    tqx_codacc VARCHAR(4),
    tqx_codacv VARCHAR(4),
    tqx_codccc VARCHAR(5),
    tqx_codccv VARCHAR(5),
    tqx_tasvig DECIMAL(10, 6),
    tqx_period INTEGER,
    tqx_f_vent DATE,
    tqx_minneg DECIMAL(18, 2),
    tqx_mulneg DECIMAL(18, 6),
    tqx_ctapro INTEGER,
    tqx_t_indv INTEGER DEFAULT 0,
    tqx_no_mul INTEGER DEFAULT 0,
    tqx_conamo VARCHAR(1),
    PRIMARY KEY (tqx_numsub, tqx_fecsub)
);

-- The offers about to go to auction in the primary and secondary markets. Rate, period, minimum
-- and multiple read as Null where they are 0; the own-portfolio flag as 0 where it is Null.
CREATE VIEW vqx_orden_subao AS
SELECT tqx_numsub,
       CASE WHEN tqx_codmer IN ('p', '1') THEN 'P' ELSE 'S' END AS tqx_merkav,
       tqx_plaord,
       tqx_tn_sub,
       tqx_valorx,
       tqx_valnox,
       tqx_valnoy,
       tqx_precio,
       tqx_codacc,
       tqx_codacv,
       tqx_codccc,
       tqx_codccv,
       NULLIF(tqx_tasvig, 0) AS tqx_tasvig,
       NULLIF(tqx_period, 0) AS tqx_period,
       tqx_f_vent,
       NULLIF(tqx_minneg, 0) AS tqx_minneg,
       NULLIF(tqx_mulneg, 0) AS tqx_mulneg,
       tqx_codmer,
       tqx_modneg,
       COALESCE(tqx_ctapro, 0) AS tqx_ctapro
FROM tqx_subastas
WHERE tqx_estado = 'P' AND tqx_codmer IN ('p', '1', 's', '2');

-- The same for the repo market (both sessions; the list picks its session's market code).
CREATE VIEW vqx_orden_subar AS
SELECT tqx_numsub,
       tqx_codmer,
       tqx_plaord,
       tqx_valorx,
       tqx_valnoy AS tqx_valnom,
       tqx_rendim,
       tqx_codacc,
       tqx_codacv,
       tqx_codccc,
       tqx_codccv,
       NULLIF(tqx_tasvig, 0) AS tqx_tasvig,
       NULLIF(tqx_period, 0) AS tqx_period,
       tqx_f_vent,
       NULLIF(tqx_minneg, 0) AS tqx_minneg,
       NULLIF(tqx_mulneg, 0) AS tqx_mulneg,
       tqx_modneg,
       COALESCE(tqx_ctapro, 0) AS tqx_ctapro,
       tqx_plaliq
FROM tqx_subastas
WHERE tqx_estado = 'P' AND tqx_codmer IN ('r', 'R');
